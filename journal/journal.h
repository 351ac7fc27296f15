// journal.h - the breeding journal of a running gallery.
//
// `journal` opens (creating it when missing, in a folder that is there) the SQLite
// journal of journal_store.h, starts a session in it, and from then on takes
// writes from the GUI thread as pushes onto a queue: a writer thread of its
// own empties the queue in short transactions (at most `batch_limit` writes
// each, committed in WAL mode with synchronous=NORMAL, so a killed process
// loses nothing committed and a commit follows a push within milliseconds).
// Another gallery may write the same journal at once: a busy database is
// waited for (busy_timeout) and the batch tried again.
//
// `store` puts a genome and its unstored ancestors (lineage_node.h) in the
// journal; `record` stores the genome and an action on it; `save_state`
// replaces this session's resume state (a later snapshot queued before the
// writer took the earlier one replaces it). Ids learnt by the writer become
// visible in the nodes after the commit.
//
// Opening checks the journal first (journal_damage, bounded in time) and
// writes nothing to one found damaged. A write that fails (a full disk, a
// file gone read-only) turns the journal off: later pushes are dropped and
// `failure` tells why, once, for the gallery to report. The destructor writes what is queued, ends the
// session and joins the writer.
#pragma once

#include "journal/journal_store.h"
#include "journal/lineage_node.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What the gallery shows and holds, as nodes; the writer makes the
// resume_state of it, genomes and their unstored ancestors inline.
struct gallery_snapshot : gallery_settings {
    struct cell {
        lineage_ptr genome;
        bool selected = false;
        bool locked = false;
        std::vector<lineage_ptr> undo;  // oldest first
    };
    std::vector<cell> cells;  // creation order
    lineage_ptr zoom;
    std::vector<lineage_ptr> pool;
};

class write_context;

// The nodes of a saved state, one per genome slot, parents linked.
std::vector<lineage_ptr> nodes_of(const resume_state& state);

class journal {
public:
    static constexpr std::size_t batch_limit = 256;

    // Opens `path` and starts a session; throws journal_error with the
    // reason it cannot (journal_store.h), having changed no foreign file:
    // journal_damaged when the opening check finds damage (nothing is
    // written to it), journal_unwritable when it is there and readable but
    // cannot be written (a read-only file or folder, a full disk).
    journal(const std::string& path, session_info session);
    ~journal();
    journal(const journal&) = delete;
    journal& operator=(const journal&) = delete;

    const std::string& path() const { return path_; }
    std::int64_t session() const { return session_; }

    // Queue pushes, for any thread.
    void store(lineage_ptr genome);
    void record(std::string kind, lineage_ptr genome, std::string file = {});
    void save_state(gallery_snapshot snapshot);

    // Blocks until everything pushed so far is written (or has failed).
    void flush();
    // Why the journal went off after opening; empty while it works.
    std::string failure() const;

    // Runs `query` on a connection of its own, read-only, on the caller's
    // thread (for --resume, the ancestry view, florama-tool), in one read
    // transaction. Leaves no file beside the journal: a journal no gallery
    // writes (no -wal, or an empty one) is read as it is; should one write
    // it during the read, `query` runs again, so it must replace what it
    // gathers, not add to it. A read-only file or folder reads as well.
    static void read(const std::string& path, const std::function<void(sqlite3*)>& query);

private:
    using write = std::function<void(sqlite3*, write_context&)>;
    void push(write w);
    void run();
    void write_batch(std::vector<write>& batch, std::optional<gallery_snapshot>& snapshot);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::int64_t session_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<write> queue_;
    std::optional<gallery_snapshot> snapshot_;
    std::size_t writing_ = 0;  // writes taken by the writer and not yet done
    bool stopping_ = false;
    std::string failure_;
    std::thread writer_;
};
