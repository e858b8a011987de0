// The information screen's statistics charts: ten measures per player empire (1 to 8), sampled once a game month
// over the last 55 months and smoothed for drawing. Part of the game: emptied by a new game, saved with it (both
// tables whole). Legacy thread only.
#pragma once

#include <cstdint>

constexpr int INFO_CHART_FAJTAK = 10; // tax, population, planets, space power, ground power, inventions, spies,
                                      // battles won, relations, score
constexpr int INFO_CHART_BIRODALMAK = 8;
constexpr int INFO_CHART_MINTAK = 55; // sample 54 the newest month; -1 means no data

// [kind][empire - 1][sample]. Only samples 4 to 50 of the smoothed twin are ever written; the drawing reads it alone.
extern float InfoCharts[INFO_CHART_FAJTAK][INFO_CHART_BIRODALMAK][INFO_CHART_MINTAK];
extern float InfoChartsSmoothed[INFO_CHART_FAJTAK][INFO_CHART_BIRODALMAK][INFO_CHART_MINTAK];
// The month of the last sample, -1 after a reset; not saved, so a loaded game samples at its next month change.
extern int32_t InfoOldHonap;

// What the screen shows: the chart kind 0 to 9, an offset added to every sample index drawn (0), and whether the
// right panel shows the charts.
extern int32_t Info_SelectedChart;
extern int32_t Info_ChartFelbontasSelected;
extern bool Info_ChartMode;
// Per empire (entry e - 1) the sample position of the bright spot travelling along its curve, and its speed.
extern float InfoChartSzamlalok[10];
extern float InfoChartSzamlaloAdderek[10];

// Battles won per empire (entry e - 1), counted by the battle code; feeds the battles and score charts.
extern int32_t BattlesWon[18];

// Every raw sample to no data and the month marker to -1; puts the budget triangle at its start. The smoothed
// twin is left: the first sampling recomputes it.
void InitializeInfoCharts();
// The per-tick hook: one sampling whenever the month has changed since the last.
void FRISSIT_Info();
// One monthly sample of every kind for every player empire; offset is added to every sample index.
void UpdateChartDatas(int offset);
// Stores value as sample 54 + offset of (kind, empire e - 1) and smooths that curve again; out of range: nothing.
void UpdateChart(int kind, int empireIndex, int offset, int value);
// The space power of a fleet: sqrt(strength x hit points) over its ships, count times that over its fighter stacks.
int CalcSpacePower(int fleet);
// Draws the curves of chart kind (0 to 9) of the empires the local player knows, while the screen shows charts.
void Info_PutChart(int kind);
