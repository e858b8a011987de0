// The rows of the benchmark table; see the header.
#include "bench/bench_table_rows.h"

#include "kxlib/JSON/JSON.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace benchtable {

namespace {

struct Goal {
    std::string run, measure, cmp, unit, figure;
    double value = 0.0, margin = -1.0;
};

std::vector<std::string> split_tabs(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, '\t')) parts.push_back(part);
    return parts;
}

double seconds_per(const std::string& unit) {
    if (unit == "ns") return 1e-9;
    if (unit == "us") return 1e-6;
    if (unit == "ms") return 1e-3;
    if (unit == "s") return 1.0;
    return 0.0;
}

std::string number(double v) {
    char text[32];
    const double a = std::fabs(v);
    std::snprintf(text, sizeof text, a >= 100 ? "%.0f" : a >= 10 ? "%.1f" : a >= 0.1 ? "%.2f" : "%.3g", v);
    return text;
}

const JSONValue* member(const JSONValue& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.AsObject().find(key);
    return it == object.AsObject().end() || !it->second ? nullptr : &*it->second;
}

double number_of(const JSONValue& object, const char* key, double fallback = NAN) {
    const JSONValue* v = member(object, key);
    return v && v->IsNumber() ? v->AsNumber() : fallback;
}

std::string text_of(const JSONValue& object, const char* key) {
    const JSONValue* v = member(object, key);
    return v && v->IsString() ? v->AsString() : std::string();
}

// A run's name as its source registers it: without the suffixes the library adds for the run's settings
// ("/iterations:1", "/repeats:2", "/manual_time", ...).
std::string registered_name(std::string name) {
    for (;;) {
        const size_t slash = name.find_last_of('/');
        if (slash == std::string::npos) return name;
        const std::string last = name.substr(slash + 1);
        if (last.find(':') == std::string::npos && last != "manual_time" && last != "real_time" &&
            last != "process_time")
            return name;
        name.erase(slash);
    }
}

// The entries to report: the median of a repeated run, or the one run when it was not repeated.
std::vector<const JSONValue*> reported(const JSONValue& benchmarks) {
    std::map<std::string, const JSONValue*> median;
    std::vector<std::string> order;
    for (const auto& entry : benchmarks.AsArray()) {
        if (!entry) continue;
        const std::string name = registered_name(text_of(*entry, "run_name"));
        const bool aggregate = text_of(*entry, "run_type") == "aggregate";
        if (aggregate && text_of(*entry, "aggregate_name") != "median") continue;
        if (!median.count(name)) order.push_back(name);
        // A median wins over single repetitions of the same run.
        if (aggregate || !median.count(name) || text_of(*median[name], "run_type") != "aggregate")
            median[name] = &*entry;
    }
    std::vector<const JSONValue*> entries;
    for (const std::string& name : order) entries.push_back(median[name]);
    return entries;
}

// The measured value of a goal: a time per iteration in the goal's unit, a counter as it is, or "<time> over
// <run>", this run's time divided by another run's of the same program (a peer measured as a benchmark of its own).
double measured_value(const Goal& goal, const JSONValue& entry, const std::map<std::string, const JSONValue*>& runs) {
    const size_t over = goal.measure.find(" over ");
    if (over != std::string::npos) {
        const std::string time = goal.measure.substr(0, over);
        auto peer = runs.find(registered_name(goal.measure.substr(over + 6)));
        if (peer == runs.end()) return NAN;
        const double ours = number_of(entry, time.c_str()) * seconds_per(text_of(entry, "time_unit"));
        const double theirs = number_of(*peer->second, time.c_str()) * seconds_per(text_of(*peer->second, "time_unit"));
        return theirs > 0.0 ? ours / theirs : NAN;
    }
    double value = number_of(entry, goal.measure.c_str());
    if (goal.measure == "real_time" || goal.measure == "cpu_time") {
        const double from = seconds_per(text_of(entry, "time_unit")), to = seconds_per(goal.unit);
        value = from > 0.0 && to > 0.0 ? value * from / to : NAN;
    }
    return value;
}

// A peer's ratio: the "ratio" counter of a benchmark that also reports the peer's own figure.
std::string peer_ratio(const JSONValue& entry) {
    bool has_peer = false;
    for (const auto& member : entry.AsObject()) has_peer |= member.first.rfind("peer_", 0) == 0;
    const double ratio = number_of(entry, "ratio");
    return has_peer && !std::isnan(ratio) ? number(ratio) : "";
}

// A goal's row before its figure is measured: what it is and what it asks.
row_t goal_row(const std::string& program, const Goal& goal) {
    const std::string unit = goal.unit.empty() ? "" : " " + goal.unit;
    const std::string measure = goal.measure == "real_time" ? "" : ", " + goal.measure;
    row_t row;
    row.figure = goal.figure + " (" + program + " " + goal.run + measure + ")";
    row.goal = (goal.cmp == "<=" ? "<= " : ">= ") + number(goal.value) + unit;
    row.measured = row.met = "?";
    row.at_most = goal.cmp == "<=";
    row.goal_value = goal.value;
    row.margin = goal.margin;
    return row;
}

void add_rows(const std::string& program, const JSONValue& root, std::vector<row_t>& rows) {
    // Goals in the order of their names (the context is an object); a goal may name its run with the suffixes the
    // run's settings add ("BM_Soak/iterations:1/real_time") or without them: both are the registered name.
    std::vector<Goal> goals;
    if (const JSONValue* context = member(root, "context"))
        for (const auto& [key, value] : context->AsObject()) {
            const std::vector<std::string> k = split_tabs(key);
            if (k.size() != 3 || k[0] != "goal" || !value || !value->IsString()) continue;
            const std::vector<std::string> v = split_tabs(value->AsString());
            if (v.size() < 4) continue;
            goals.push_back(Goal{registered_name(k[1]), k[2], v[0], v[2], v[3], std::atof(v[1].c_str()),
                                 v.size() > 4 ? std::atof(v[4].c_str()) : -1.0});
        }
    std::multimap<std::string, const Goal*> goals_of_run;
    for (const Goal& goal : goals) goals_of_run.emplace(goal.run, &goal);
    std::set<std::string> measured_runs;
    const JSONValue* benchmarks = member(root, "benchmarks");
    if (!benchmarks || !benchmarks->IsArray()) {
        rows.push_back({program, "", "", "", "", "", "no results"});
    } else {
        const std::vector<const JSONValue*> entries = reported(*benchmarks);
        std::map<std::string, const JSONValue*> runs;
        for (const JSONValue* entry : entries) runs[registered_name(text_of(*entry, "run_name"))] = entry;
        for (const JSONValue* entry : entries) {
            const std::string name = registered_name(text_of(*entry, "run_name"));
            measured_runs.insert(name);
            std::string note = text_of(*entry, "label");
            const JSONValue* error = member(*entry, "error_occurred");
            if (error && error->IsBool() && error->AsBool()) note = "error: " + text_of(*entry, "error_message");
            auto [first, last] = goals_of_run.equal_range(name);
            if (first == last) {
                rows.push_back({program + " " + name, "",
                                number(number_of(*entry, "real_time")) + " " + text_of(*entry, "time_unit"), "",
                                "", peer_ratio(*entry), note});
                continue;
            }
            for (auto it = first; it != last; ++it) {
                const Goal& goal = *it->second;
                const double measured = measured_value(goal, *entry, runs);
                const bool over = goal.measure.find(" over ") != std::string::npos;
                const double to_goal = goal.value != 0.0 ? measured / goal.value : NAN;
                const bool met = goal.cmp == "<=" ? measured <= goal.value : measured >= goal.value;
                const std::string unit = goal.unit.empty() ? "" : " " + goal.unit;
                row_t row = goal_row(program, goal);
                if (!std::isnan(measured)) {
                    row.measured_value = measured;
                    row.measured = number(measured) + unit;
                    row.met = met ? "yes" : "NO";
                }
                row.to_goal = std::isnan(to_goal) ? "" : number(to_goal);
                row.peer = over && !std::isnan(measured) ? number(measured) : peer_ratio(*entry);
                row.note = note;
                rows.push_back(row);
            }
        }
    }
    // A goal whose run left no figure (filtered out, or the program stopped before it) still shows, unmet.
    for (const Goal& goal : goals) {
        if (measured_runs.count(goal.run)) continue;
        row_t row = goal_row(program, goal);
        row.note = "no run " + goal.run + " in the output";
        rows.push_back(row);
    }
}

// Google Benchmark writes a counter that is not a number (the spread of a counter that is 0 in every repetition) as
// a bare NaN or Infinity, which is no JSON: such values are read as null.
std::string without_non_numbers(std::string text) {
    for (const char* word : {"NaN", "-NaN", "nan", "-nan", "Infinity", "-Infinity", "inf", "-inf"}) {
        const std::string bare = std::string(": ") + word;
        for (size_t at = text.find(bare); at != std::string::npos; at = text.find(bare, at)) {
            const size_t end = at + bare.size();
            if (end < text.size() && (text[end] == ',' || text[end] == '\n' || text[end] == '}'))
                text.replace(at, bare.size(), ": null");
            else
                at = end;
        }
    }
    return text;
}

} // namespace

std::vector<row_t> rows_of(const std::string& program, const std::string& json_text) {
    std::vector<row_t> rows;
    const resptr<JSONValue> root = JSON::Parse(without_non_numbers(json_text).c_str());
    if (!root) {
        rows.push_back({program, "", "", "", "", "", "no readable output"});
        return rows;
    }
    add_rows(program, *root, rows);
    return rows;
}

std::string table(const std::vector<row_t>& rows) {
    std::string out = "| figure | goal | measured | to goal | met | peer ratio | note |\n|---|---|---|---|---|---|---|\n";
    int missed = 0, unmeasured = 0;
    for (const row_t& r : rows) {
        missed += r.met == "NO";
        unmeasured += r.met == "?";
        for (const std::string* cell : {&r.figure, &r.goal, &r.measured, &r.to_goal, &r.met, &r.peer, &r.note})
            out += "| " + *cell + " ";
        out += "|\n";
    }
    out += "\n" + std::to_string(missed) + (missed == 1 ? " goal" : " goals") + " not met";
    if (unmeasured) out += ", " + std::to_string(unmeasured) + " without a figure";
    out += "\n";
    return out;
}

int check_verdict(const std::vector<row_t>& rows, std::string& out) {
    int failed = 0;
    for (const row_t& r : rows) {
        if (r.margin < 0) continue;
        const double limit = r.at_most ? r.goal_value * (1 + r.margin) : r.goal_value * (1 - r.margin);
        const std::string asked = r.goal + (r.margin > 0 ? ", failing " + std::string(r.at_most ? "above " : "below ") +
                                                               number(limit) + " (a margin of " +
                                                               number(r.margin * 100) + " %)"
                                                         : "");
        if (std::isnan(r.measured_value)) {
            ++failed;
            out += "NO FIGURE: " + r.figure + ": goal " + asked + (r.note.empty() ? "" : "; " + r.note) + "\n";
            continue;
        }
        const bool held = r.at_most ? r.measured_value <= limit : r.measured_value >= limit;
        failed += !held;
        out += std::string(held ? "held: " : "PAST ITS GOAL: ") + r.figure + ": " + r.measured + ", goal " + asked +
               "\n";
    }
    return failed;
}

} // namespace benchtable
