// A development asset repository server of our own for tests, on 127.0.0.1 only: it serves files, sizes,
// uploads, locks and the file database over TCP in the repository's frames, answers discovery queries and
// sends change notifications over UDP. It records every request frame it receives.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class AssetRepoServer {
public:
    struct frame_t {
        uint32_t kind, offset, dataSize, lockToken, cachedRevision, sequence;
        std::string path;
    };

    AssetRepoServer();
    ~AssetRepoServer();
    AssetRepoServer(const AssetRepoServer&) = delete;
    AssetRepoServer& operator=(const AssetRepoServer&) = delete;

    uint16_t port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    // Files by relative path; ".filedb.json" is the file database and its revision that of the database.
    void put(const std::string& path, const std::string& bytes, uint32_t revision);
    // The database as JSON text of the files put so far, at the given revision.
    void publish_database(uint32_t revision);
    std::string file(const std::string& path);
    // A path answered with this status instead of its file.
    void set_status(const std::string& path, uint32_t status);
    // A path answered with these bytes (length prefix included) and then the connection closed.
    void set_raw_reply(const std::string& path, const std::vector<uint8_t>& bytes);
    void clear_raw_reply(const std::string& path);
    void set_chunk_size(uint32_t n) { chunk_ = n; }
    void set_lock(uint32_t lifetime) { lifetime_ = lifetime; }
    void refuse_unlocks(bool refuse) { refuseUnlock_ = refuse; }

    std::vector<frame_t> frames();
    size_t frame_count();
    void clear_frames();
    int connections() const { return connections_.load(); }

    // Discovery: answers queries on a UDP port of its own to the sender's host at reply_port.
    uint16_t start_discovery(const std::string& serverId, uint16_t reply_port, const std::string& answerId = "");
    // One change notification to 127.0.0.1 at the port.
    static void notify(uint16_t port, const std::string& text);
    std::vector<std::string> queries();

    // One response header in the repository's form: length, 40 bytes, then nothing.
    static std::vector<uint8_t> header(uint32_t code, uint32_t partpos, uint32_t partlength, uint32_t total,
                                       uint32_t status, uint32_t revision, uint32_t dbrevision, uint32_t meta,
                                       uint32_t extra);

private:
    void serve();
    bool serve_frame(int conn);
    void answer_discovery();

    int listener_ = -1;
    uint16_t port_ = 0;
    int udp_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex connMutex_;
    int conn_ = -1; // the connection being served, for the destructor to cut
    std::thread thread_;
    std::thread udpThread_;
    std::mutex mutex_;
    std::map<std::string, std::pair<std::string, uint32_t>> files_;
    std::map<std::string, uint32_t> status_;
    std::map<std::string, std::vector<uint8_t>> raw_;
    std::vector<frame_t> frames_;
    std::vector<std::string> queries_;
    std::string serverId_, answerId_;
    uint16_t replyPort_ = 0;
    std::atomic<uint32_t> chunk_{4096};
    std::atomic<uint32_t> lifetime_{30};
    std::atomic<bool> refuseUnlock_{false};
    uint32_t nextToken_ = 100;
};

} // namespace testsupport
