#include "journal/journal.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool busy(sqlite3* db)
{
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Why the existing file `path` cannot be written, as far as the system says
// before trying: "" when it seems writable.
std::string why_not_writable(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    if (access(path.c_str(), W_OK) != 0)
        return errno == EROFS ? "it is on a read-only file system" : "the file is read-only";
    if (access(folder.c_str(), W_OK) != 0)
        return errno == EROFS ? "it is on a read-only file system" : "its folder " + folder + " is read-only";
    return {};
}

// What tells that a journal file changed: its -wal's and its own identity,
// size and modification time.
struct file_mark {
    struct file {
        bool exists = false;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};

        explicit file(const std::string& path)
        {
            struct stat info {};
            if (stat(path.c_str(), &info) == 0)
                *this = {true, info.st_ino, info.st_size, info.st_mtim};
        }
        file(bool exists, ino_t inode, off_t size, timespec modified)
            : exists(exists), inode(inode), size(size), modified(modified)
        {
        }
        bool operator==(const file& other) const
        {
            return exists == other.exists && inode == other.inode && size == other.size &&
                   modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
        }
    };
    file journal;
    file wal;

    explicit file_mark(const std::string& path) : journal(path), wal(path + "-wal") {}
    bool operator==(const file_mark& other) const { return journal == other.journal && wal == other.wal; }
    // Everything is in the journal file itself: no -wal, or an empty one (a
    // gallery that has not written yet, or one that failed or was killed
    // before writing).
    bool whole() const { return !wal.exists || wal.size == 0; }
};

}  // namespace

// The ids one transaction gives nodes: theirs once it commits, forgotten
// when it rolls back. The nodes stay alive meanwhile: the batch holds them,
// and their ancestors through parent links only the writer drops.
class write_context {
public:
    explicit write_context(std::int64_t session) : session(session) {}

    // The node's id, storing it and its unstored ancestors, oldest first,
    // as stored at `time`.
    std::int64_t id_of(sqlite3* db, lineage_node& node, double time)
    {
        std::vector<lineage_node*> chain;
        std::int64_t parent_id = 0;
        for (lineage_node* n = &node; n;) {
            if (const std::int64_t id = known(*n)) {
                parent_id = id;
                break;
            }
            chain.push_back(n);
            n = n->parent.load().get();
        }
        if (chain.empty())
            return parent_id;
        // The oldest unstored node may name a stored parent by id alone
        // (a node brought back by --resume).
        if (!parent_id)
            parent_id = chain.back()->source.parent;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            lineage_node& n = **it;
            genome_source source = n.source;
            source.parent = source.origin == genome_origin::bred ? parent_id : 0;
            if (const lineage_ptr second = n.second_parent.load(); second && source.origin == genome_origin::bred)
                source.second_parent = id_of(db, *second, time);
            parent_id = store_genome(db, n.text, source, session, time);
            learnt_.emplace(&n, parent_id);
        }
        return parent_id;
    }
    // A node's id when it is stored already (or in this transaction).
    std::int64_t known(const lineage_node& n) const
    {
        if (const std::int64_t id = n.id.load())
            return id;
        const auto found = learnt_.find(const_cast<lineage_node*>(&n));
        return found == learnt_.end() ? 0 : found->second;
    }

    // After the commit: the nodes know their ids and drop their parents.
    void committed()
    {
        for (auto& [node, id] : learnt_) {
            node->id.store(id);
            node->parent.store(nullptr);
            node->second_parent.store(nullptr);
        }
        learnt_.clear();
    }
    void rolled_back() { learnt_.clear(); }

    const std::int64_t session;

private:
    std::unordered_map<lineage_node*, std::int64_t> learnt_;
};

namespace {

// Past this size a genome of the resume state is stored in `genome` once
// rather than written again at every save.
constexpr std::size_t inline_genome_limit = std::size_t{64} << 10;

// The resume state of a snapshot: every node it names and each one's
// unstored ancestors get a slot; stored ones are named by id.
resume_state state_of(sqlite3* db, const gallery_snapshot& snapshot, write_context& context, double saved)
{
    resume_state state;
    static_cast<gallery_settings&>(state) = snapshot;
    state.saved = saved;
    std::unordered_map<const lineage_node*, std::int64_t> slots;
    // The node's slot; a node new to the state gets one, and so do its
    // unstored ancestors, up the chain to a stored one.
    const auto slot_of = [&](const lineage_ptr& node) -> std::int64_t {
        if (!node)
            return -1;
        if (const auto found = slots.find(node.get()); found != slots.end())
            return found->second;
        const auto first = static_cast<std::int64_t>(state.genomes.size());
        std::int64_t child = -1;
        for (lineage_ptr n = node; n;) {
            if (const auto found = slots.find(n.get()); found != slots.end()) {
                state.genomes[static_cast<std::size_t>(child)].parent_slot = found->second;
                break;
            }
            const auto slot = static_cast<std::int64_t>(state.genomes.size());
            slots.emplace(n.get(), slot);
            if (n->text.size() > inline_genome_limit && !context.known(*n))
                context.id_of(db, *n, saved);
            const std::int64_t stored = context.known(*n);
            state.genomes.push_back({stored ? std::string() : n->text, n->source, stored, -1});
            // A second parent is stored now: a slot of its own could lead
            // back to the child in a hand-edited state.
            if (const lineage_ptr second = n->second_parent.load(); second && !stored)
                state.genomes.back().source.second_parent = context.id_of(db, *second, saved);
            if (child >= 0)
                state.genomes[static_cast<std::size_t>(child)].parent_slot = slot;
            if (stored)
                break;
            lineage_ptr parent = n->parent.load();
            if (parent && context.known(*parent)) {
                state.genomes[static_cast<std::size_t>(slot)].source.parent = context.known(*parent);
                break;
            }
            child = slot;
            n = std::move(parent);
        }
        return first;
    };
    for (const gallery_snapshot::cell& cell : snapshot.cells) {
        resume_cell saved_cell{slot_of(cell.genome), cell.selected, cell.locked, {}};
        for (const lineage_ptr& undo : cell.undo)
            saved_cell.undo.push_back(slot_of(undo));
        state.cells.push_back(std::move(saved_cell));
    }
    state.zoom = slot_of(snapshot.zoom);
    for (const lineage_ptr& entry : snapshot.pool)
        state.pool.push_back(slot_of(entry));
    return state;
}

}  // namespace

std::vector<lineage_ptr> nodes_of(const resume_state& state)
{
    const std::size_t count = state.genomes.size();
    std::vector<lineage_ptr> nodes(count);
    std::vector<std::size_t> walked_from(count, count);
    for (std::size_t first = 0; first < count; ++first) {
        // The slots not made yet from `first` up its parents; a damaged
        // state whose parents loop is cut where the loop closes.
        std::vector<std::size_t> chain;
        for (std::size_t slot = first; slot < count && !nodes[slot] && walked_from[slot] != first;) {
            walked_from[slot] = first;
            chain.push_back(slot);
            const resume_genome& g = state.genomes[slot];
            if (g.stored_id || g.parent_slot < 0)
                break;
            slot = static_cast<std::size_t>(g.parent_slot);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const resume_genome& g = state.genomes[*it];
            lineage_ptr parent;
            if (!g.stored_id && g.parent_slot >= 0 && static_cast<std::size_t>(g.parent_slot) < count)
                parent = nodes[static_cast<std::size_t>(g.parent_slot)];  // null where a loop was cut
            nodes[*it] = std::make_shared<lineage_node>(g.text, g.source, std::move(parent), g.stored_id);
        }
    }
    return nodes;
}

journal::journal(const std::string& path, session_info session) : path_(path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty() && !std::filesystem::exists(folder, ignored) && !ignored)
        throw journal_error("cannot open it: its folder " + folder.string() + " does not exist");
    const bool existed = std::filesystem::exists(path, ignored);
    try {
        // Asked first, by a reader: a writer's connection to a file it cannot
        // write would leave a -wal and a -shm. What it is (not ours, damaged)
        // is said before that it cannot be written.
        if (const std::string reason = existed ? why_not_writable(path) : std::string(); !reason.empty()) {
            std::string damage;
            read(path, [&](sqlite3* db) { damage = journal_damage(db); });
            if (!damage.empty())
                throw journal_damaged(damage);
            throw journal_unwritable("cannot write it: " + reason);
        }
        db_ = open_journal_connection(path, journal_access::write);
        // SQLite opens a file it may not write read-only, without a word.
        if (sqlite3_db_readonly(db_, "main") == 1)
            throw journal_unwritable("cannot write it: " + why_not_writable(path));
        // Checked before the first write, so a damaged file stays as it was.
        if (const std::string damage = journal_damage(db_); !damage.empty())
            throw journal_damaged(damage);
        prepare_schema(db_);
        in_transaction(db_, [&] { session_ = add_session(db_, session); });
    } catch (const journal_error& error) {
        sqlite3_close(db_);
        if (dynamic_cast<const journal_damaged*>(&error))
            throw journal_damaged(std::string(error.what()) + "; the file is left as it was");
        if (dynamic_cast<const journal_refusal*>(&error) || dynamic_cast<const journal_unwritable*>(&error))
            throw;
        std::string why = error.what();
        if (why.rfind("cannot", 0) != 0)
            why = "cannot write it: " + why;
        // A journal that is there but cannot be written can still be read.
        if (why.find("the disk is full") != std::string::npos)
            throw journal_unwritable("cannot write it: the disk is full");
        if (const std::string reason = existed ? why_not_writable(path) : std::string(); !reason.empty())
            throw journal_unwritable("cannot write it: " + reason);
        throw journal_error(why);
    }
    writer_ = std::thread([this] { run(); });
}

journal::~journal()
{
    {
        std::lock_guard lock(mutex_);
        const std::int64_t session = session_;
        const double ended = now();
        queue_.push_back([session, ended](sqlite3* db, write_context&) { end_session(db, session, ended); });
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    sqlite3_close(db_);
}

void journal::push(write w)
{
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        if (!failure_.empty() || stopping_)
            return;
        first = queue_.empty();
        queue_.push_back(std::move(w));
    }
    // The writer sleeps only on an empty queue: one wake-up per batch.
    if (first)
        wake_.notify_one();
}

void journal::store(lineage_ptr genome)
{
    if (!genome || genome->stored_or_queued())
        return;
    genome->queued.store(true);
    const double time = now();
    push([genome = std::move(genome), time](sqlite3* db, write_context& context) {
        context.id_of(db, *genome, time);
    });
}

void journal::record(std::string kind, lineage_ptr genome, std::string file)
{
    if (!genome)
        return;
    genome->queued.store(true);
    const double time = now();
    push([kind = std::move(kind), genome = std::move(genome), file = std::move(file), time](sqlite3* db,
                                                                                            write_context& context) {
        add_action(db, context.session, time, kind, context.id_of(db, *genome, time), file);
    });
}

void journal::save_state(gallery_snapshot snapshot)
{
    {
        std::lock_guard lock(mutex_);
        if (!failure_.empty() || stopping_)
            return;
        snapshot_ = std::move(snapshot);
    }
    wake_.notify_one();
}

void journal::flush()
{
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return (queue_.empty() && !snapshot_ && writing_ == 0) || !failure_.empty(); });
}

std::string journal::failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void journal::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || snapshot_; });
        if (queue_.empty() && !snapshot_ && stopping_)
            return;
        std::vector<write> batch;
        while (!queue_.empty() && batch.size() < batch_limit) {
            batch.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        // A snapshot goes after the writes pushed before it, so the ids it
        // names are known.
        std::optional<gallery_snapshot> snapshot;
        if (queue_.empty())
            snapshot.swap(snapshot_);
        writing_ = batch.size() + (snapshot ? 1 : 0);
        lock.unlock();
        std::string failed;
        try {
            write_batch(batch, snapshot);
        } catch (const journal_error& error) {
            failed = error.what();
        }
        batch.clear();
        snapshot.reset();
        lock.lock();
        writing_ = 0;
        if (!failed.empty()) {
            failure_ = "cannot write it: " + failed;
            queue_.clear();
            snapshot_.reset();
        }
        drained_.notify_all();
        if (!failure_.empty())
            return;
    }
}

void journal::write_batch(std::vector<write>& batch, std::optional<gallery_snapshot>& snapshot)
{
    write_context context(session_);
    for (;;) {
        try {
            in_transaction(db_, [&] {
                for (write& w : batch)
                    w(db_, context);
                if (snapshot)
                    save_resume_state(db_, session_, state_of(db_, *snapshot, context, now()));
            });
            context.committed();
            return;
        } catch (const journal_error&) {
            context.rolled_back();
            if (!busy(db_))
                throw;
            // Another gallery holds the journal past the busy timeout: try
            // again, keeping the batch.
        }
    }
}

void journal::read(const std::string& path, const std::function<void(sqlite3*)>& query)
{
    // A journal whose -wal is missing or empty is whole in its file: it is
    // read as it is, which adds no file beside it. Should a gallery write it
    // meanwhile (the -wal or the file changes), it is read again, sharing
    // that gallery's -wal and -shm.
    for (int attempt = 0;; ++attempt) {
        const file_mark before(path);
        const bool as_is = before.whole() && attempt < 2;
        sqlite3* db = open_journal_connection(path, as_is ? journal_access::read_as_is : journal_access::read);
        try {
            check_schema(db);
            // One read transaction: a consistent view while galleries write.
            if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
                throw journal_error(failure_reason(db));
            query(db);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        } catch (const journal_error&) {
            sqlite3_close(db);
            if (as_is && !(file_mark(path) == before))
                continue;
            throw;
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
        sqlite3_close(db);
        if (!as_is || file_mark(path) == before)
            return;
    }
}
