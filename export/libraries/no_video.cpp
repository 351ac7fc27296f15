// A build without FFmpeg (FLORAMA_VIDEO off): videos are told, never written
// or read.
#include "export/readers/video_genome.h"
#include "export/writers/video_file.h"

namespace {

// The one wording behind the size refusal, the reader's reason and the writer's why().
constexpr const char* no_video = "this Florama was built without video (FLORAMA_VIDEO off)";

}  // namespace

bool video_built() { return false; }

// A returned text means refusal, so each format and size is refused alike.
std::optional<std::string> video_size_refusal(file_format, int, int) { return std::string(no_video); }

std::optional<carried_genomes> read_video_genome_texts(std::FILE*, std::string& why)
{
    why = std::string("is a video, and ") + no_video;
    return std::nullopt;
}

// Holds the reason as a string because why() returns a reference, which stays valid as long as the
// writer does.
struct video_writer::state {
    std::string why = no_video;
};

video_writer::video_writer(whole_file&, file_format, int, int, const carried_genomes&)
    : state_(std::make_unique<state>())
{
}
video_writer::~video_writer() = default;
// Fails from the first frame on; the whole_file given to the constructor is never touched.
bool video_writer::add(const raster_canvas&, int) { return false; }
bool video_writer::finish() { return false; }
const std::string& video_writer::why() const { return state_->why; }
