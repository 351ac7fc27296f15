/*
 * Writes a PNG whose image data is deflated in pieces, while libpng writes the leading chunks and
 * frames the others. Rows gather in a staging buffer until a piece is full; the crew, or the
 * calling thread when there is none, deflates it, and finished pieces go out as IDAT chunks in row
 * order. The calling thread alone touches libpng and the file. Rows are given from the top, and
 * finish() must follow the last one.
 */
#include "export/writers/png_writer.h"

#include "export/readers/png_genome.h"

#include <png.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

// Threads that filter and deflate pieces in any order; the writer takes
// them back by index.
class png_piece_crew {
public:
    png_piece_crew(unsigned threads, int width, png_deflate how) : width_(width), how_(how)
    {
        for (unsigned i = 0; i < threads; ++i)
            workers_.emplace_back([this] { work(); });
    }
    png_piece_crew(const png_piece_crew&) = delete;
    png_piece_crew& operator=(const png_piece_crew&) = delete;
    // Workers return only once the queue is empty, so pieces already queued are still deflated
    // before the join.
    ~png_piece_crew()
    {
        {
            // The flag is set under the mutex, so a worker about to sleep cannot miss the wake-up.
            const std::lock_guard<std::mutex> hold(mutex_);
            stopping_ = true;
        }
        work_ready_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    // `rows` holds the row above the piece first when has_previous.
    void add(std::size_t index, std::vector<std::uint8_t> rows, int count, bool has_previous, bool last)
    {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            jobs_.push_back({index, std::move(rows), count, has_previous, last});
        }
        work_ready_.notify_one();
    }

    // A buffer a piece's rows were deflated from, emptied (none: a new
    // one), so the writer need not allocate one for every piece.
    std::vector<std::uint8_t> spare_rows()
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        if (spare_rows_.empty())
            return {};
        std::vector<std::uint8_t> rows = std::move(spare_rows_.back());
        spare_rows_.pop_back();
        return rows;
    }

    // Piece `index` once it is done; nothing when it is not and `wait` is false.
    std::optional<png_piece> take(std::size_t index, bool wait)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        // Waits for this very index, not for whichever piece is done first; an index that was not
        // added would be waited for without end.
        if (wait)
            piece_done_.wait(hold, [&] { return done_.count(index) != 0; });
        const auto found = done_.find(index);
        if (found == done_.end())
            return std::nullopt;
        png_piece piece = std::move(found->second);
        done_.erase(found);
        return piece;
    }

private:
    struct job {
        std::size_t index;
        std::vector<std::uint8_t> rows;
        int count;
        bool has_previous;
        bool last;
    };

    void work()
    {
        const std::size_t row_bytes = static_cast<std::size_t>(width_) * 3;
        for (;;) {
            job next;
            {
                std::unique_lock<std::mutex> hold(mutex_);
                work_ready_.wait(hold, [&] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty())
                    return;
                next = std::move(jobs_.front());
                jobs_.pop_front();
            }
            png_piece piece;
            try {
                const std::uint8_t* previous = next.has_previous ? next.rows.data() : nullptr;
                piece = deflate_png_piece(next.rows.data() + (next.has_previous ? row_bytes : 0), next.count,
                                          width_, previous, next.last, how_);
            } catch (const std::bad_alloc&) {
                // A failed piece is still handed over, with ok false; without its entry in done_
                // the writer would wait for it for ever.
                piece.ok = false;
            }
            {
                const std::lock_guard<std::mutex> hold(mutex_);
                done_.emplace(next.index, std::move(piece));
                // clear() keeps the capacity, which is what makes the buffer worth handing back.
                next.rows.clear();
                spare_rows_.push_back(std::move(next.rows));
            }
            piece_done_.notify_all();
        }
    }

    int width_;
    png_deflate how_;
    std::mutex mutex_;
    std::condition_variable work_ready_, piece_done_;
    std::deque<job> jobs_;
    std::map<std::size_t, png_piece> done_;
    std::vector<std::vector<std::uint8_t>> spare_rows_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

png_writer::png_writer(const std::string& path, int width, int height, const carried_genomes& genomes,
                       unsigned threads, png_deflate how)
    : file_(path), width_(width), height_(height),
      piece_rows_(png_piece_rows(static_cast<std::size_t>(width) * 3)), how_(how),
      checksum_(std::make_unique<png_stream_checksum>())
{
    if (threads == 0)
        threads = std::max(std::thread::hardware_concurrency(), 1u);
    most_in_flight_ = static_cast<std::size_t>(pieces_in_flight_per_thread) * threads;
    if (!file_.stream())
        return;
    // With one thread there is no crew, and send_piece deflates on the calling thread.
    if (threads > 1)
        crew_ = std::make_unique<png_piece_crew>(threads, width, how);
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    info_ = png_ ? png_create_info_struct(png_) : nullptr;
    if (!png_ || !info_) {
        abandon();
        return;
    }
    // libpng reports errors by longjmp; nothing on these frames needs unwinding.
    if (setjmp(png_jmpbuf(png_)) != 0) {
        abandon();
        return;
    }
    png_init_io(png_, file_.stream());
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    set_png_genome_texts(png_, info_, genomes);
    png_write_info(png_, info_);
    // The two zlib header bytes make an IDAT chunk of their own. Decoders join the IDAT chunks, so
    // it does not matter where the stream is cut.
    const std::vector<std::uint8_t> header = png_stream_checksum::header();
    ok_ = write_chunk("IDAT", header.data(), header.size());
}

png_writer::~png_writer()
{
    crew_.reset();
    abandon();
}

bool png_writer::write_rows(const std::uint8_t* pixels, int rows)
{
    if (!ok_ || rows > height_ - rows_written_) {
        abandon();
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width_) * 3;
    for (int y = 0; y < rows; ++y) {
        staged_.insert(staged_.end(), pixels + stride * static_cast<std::size_t>(y),
                       pixels + stride * static_cast<std::size_t>(y + 1));
        ++staged_rows_;
        ++rows_written_;
        // The last row sends whatever is staged, so the final piece may be short. At width 1000 a
        // row is 3000 bytes and a piece 262144 / 3000 = 87 rows, so 200 rows go as 87, 87 and 26.
        const bool last = rows_written_ == height_;
        if ((last || staged_rows_ == piece_rows_) && !send_piece(last)) {
            abandon();
            return false;
        }
    }
    return true;
}

bool png_writer::send_piece(bool last)
{
    const std::size_t row_bytes = static_cast<std::size_t>(width_) * 3;
    // The next piece's rows, after the last row of this one, in a buffer
    // with room for them all.
    std::vector<std::uint8_t> next_staged = crew_ ? crew_->spare_rows() : std::move(spare_rows_);
    // One row more than a piece, because the filters of its first row predict from the row above:
    // 88 x 3000 = 264000 bytes at width 1000.
    next_staged.reserve(row_bytes * (static_cast<std::size_t>(piece_rows_) + 1));
    next_staged.assign(staged_.end() - static_cast<std::ptrdiff_t>(row_bytes), staged_.end());
    const bool has_previous = staged_has_previous_;
    const int count = staged_rows_;
    // After the swap next_staged holds the piece to send, and staged_ begins with the copied row,
    // which staged_rows_ does not count.
    staged_.swap(next_staged);
    staged_rows_ = 0;
    staged_has_previous_ = true;
    std::vector<std::uint8_t>& rows = next_staged;
    const std::size_t index = pieces_sent_++;
    if (!crew_) {
        const png_piece piece = deflate_png_piece(rows.data() + (has_previous ? row_bytes : 0), count, width_,
                                                  has_previous ? rows.data() : nullptr, last, how_);
        ++pieces_written_;
        spare_rows_ = std::move(rows);
        return write_piece(piece);
    }
    crew_->add(index, std::move(rows), count, has_previous, last);
    return write_pieces(false);
}

bool png_writer::write_pieces(bool all)
{
    while (pieces_written_ < pieces_sent_) {
        // Waiting past the limit bounds the memory when deflating falls behind. With a limit of 8
        // and nine pieces sent, 9 > 8 waits for piece 0; then 8 > 8 is false, and piece 1 is taken
        // only if it is done.
        const bool wait = all || pieces_sent_ - pieces_written_ > most_in_flight_;
        const std::optional<png_piece> piece = crew_->take(pieces_written_, wait);
        if (!piece)
            return true;
        ++pieces_written_;
        if (!write_piece(*piece))
            return false;
    }
    return true;
}

bool png_writer::write_piece(const png_piece& piece)
{
    if (!piece.ok)
        return false;
    // Combining checksums depends on their order, so pieces are added in the order they are
    // written.
    checksum_->add(piece);
    return write_chunk("IDAT", piece.deflated.data(), piece.deflated.size());
}

bool png_writer::write_chunk(const char* name, const std::uint8_t* data, std::size_t size)
{
    // Set again for each chunk: the jump target left by an earlier call lies in a frame that has
    // returned.
    if (setjmp(png_jmpbuf(png_)) != 0)
        return false;
    png_write_chunk(png_, reinterpret_cast<png_const_bytep>(name), data, size);
    return true;
}

bool png_writer::finish()
{
    // With rows missing, no piece has ended the deflate stream, so the file is given up. Otherwise
    // the pieces still with the crew are waited for here.
    if (!ok_ || rows_written_ != height_ || (crew_ && !write_pieces(true))) {
        abandon();
        return false;
    }
    const std::vector<std::uint8_t> trailer = checksum_->trailer();
    // The trailer completes the zlib stream. IEND is written directly, since libpng itself was
    // given no rows to finish.
    if (!write_chunk("IDAT", trailer.data(), trailer.size()) || !write_chunk("IEND", nullptr, 0)) {
        abandon();
        return false;
    }
    png_destroy_write_struct(&png_, &info_);
    ok_ = false;
    return file_.commit();
}

void png_writer::abandon()
{
    const int error = errno;  // libpng's failed write, if that is what ended it
    ok_ = false;
    // This can run twice, as when a failed write is followed by the destructor; the null pointers
    // keep the struct from being freed again.
    if (png_)
        png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    png_ = nullptr;
    info_ = nullptr;
    if (file_.stream())
        file_.fail(error);
}
