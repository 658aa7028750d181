// One running GStreamer pipeline from a capture source into an appsink that
// keeps only the newest frame, optionally with a second branch that records
// the video into an AVI file (motion JPEG).
//
//   SOURCE ! videoconvert ! video/x-raw,format=BGRx ! appsink        (live)
//   SOURCE ! videoconvert ! video/x-raw,format=BGRx ! tee
//       tee. ! queue ! appsink                                        (live)
//       tee. ! queue ! videorate ! video/x-raw,framerate=F/1
//            ! videoconvert ! jpegenc ! avimux ! filesink             (file)
//
// Frames are pulled by the caller's thread (the window's preview timer),
// so nothing crosses threads but GStreamer's own queues. BGRx rows are
// laid out as QImage::Format_RGB32 on little-endian machines.
#pragma once

#include <QImage>
#include <QSize>
#include <memory>
#include <string>

namespace lenscape {

class FramePipeline {
  public:
    // Plays SOURCE into the appsink (and into `recordTo` at `fps` frames a
    // second when given) and waits for the first frame, at most `wait`
    // milliseconds. Null when the pipeline does not parse, start or deliver.
    static std::unique_ptr<FramePipeline> Start(const std::string& source, int waitMs,
                                                const std::string& recordTo = {}, int fps = 0);
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    QSize VideoSize() const { return size_; }
    const std::string& PixelFormat() const { return format_; }
    // The first frame delivered, taken by Start.
    const QImage& FirstFrame() const { return first_; }
    // The newest frame not yet pulled; null when none came since.
    QImage PullLatest();
    // Waits at most `waitMs` for a frame not yet pulled.
    QImage PullFresh(int waitMs);
    // Ends a recording: sends end-of-stream and waits (at most `waitMs`)
    // until the file is complete. False when it did not finish in time.
    bool Finish(int waitMs);
    // The first error the pipeline reported, empty when none.
    std::string TakeError();

  private:
    FramePipeline() = default;
    QImage Pull(uint64_t timeoutNs);

    struct Handles;
    std::unique_ptr<Handles> gst_;
    QSize size_;
    std::string format_;
    QImage first_;
};

// Starts GStreamer once per process; false when it cannot start.
bool InitGStreamer();
// Whether a pipeline fragment parses (its elements exist).
bool SourceParses(const std::string& source);
// "GStreamer 1.22.0".
std::string GStreamerVersion();

}  // namespace lenscape
