// GStreamer pipelines of the capture window.
#include "frame_pipeline.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include "lenscape/imaging.h"

namespace lenscape {
namespace {

constexpr const char* kFrameSink = "lenscape_frames";
constexpr const char* kFileSink = "lenscape_file";

// The file name is set as a property after parsing, never pasted into the
// description, so no name can change what the pipeline does.
std::string Describe(const std::string& source, bool record, int fps) {
    // BGRx gives four bytes per pixel in the memory order QImage's RGB32 has on little-endian
    // machines.
    const std::string head = source + " ! videoconvert ! video/x-raw,format=BGRx ! ";
    // The sink holds only the newest frame and drops older ones, so a pull never lags behind the
    // camera.
    const std::string frames =
        std::string("appsink name=") + kFrameSink + " max-buffers=1 drop=true wait-on-eos=false";
    if (!record) return head + frames;
    // A tee feeds the window and the file, each through its own queue; the file branch is brought
    // to fps frames a second, JPEG-encoded and muxed to AVI.
    return head + "tee name=split split. ! queue ! " + frames +
           " split. ! queue ! videorate ! video/x-raw,framerate=" + std::to_string(fps) +
           "/1 ! videoconvert ! jpegenc ! avimux ! filesink name=" + kFileSink;
}

GstElement* Parse(const std::string& description) {
    GError* error = nullptr;
    GstElement* element =
        gst_parse_launch_full(description.c_str(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &error);
    // With fatal errors requested, any error discards a partly built element, so callers get a
    // whole pipeline or null.
    if (error) {
        g_error_free(error);
        if (element) gst_object_unref(element);
        return nullptr;
    }
    return element;
}

// Copies a BGRx sample into a picture of its own.
QImage ToImage(GstSample* sample, QSize& size, std::string& format) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || gst_caps_get_size(caps) < 1) return {};
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    int w = 0, h = 0;
    if (!gst_structure_get_int(s, "width", &w) || !gst_structure_get_int(s, "height", &h) ||
        w <= 0 || h <= 0 || w > imaging::kMaxSide || h > imaging::kMaxSide)
        return {};
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return {};
    // Rows are taken as tightly packed w * 4 bytes; a buffer shorter than h such rows leaves the
    // picture null.
    const qsizetype stride = qsizetype{w} * 4;
    QImage image;
    if (map.size >= static_cast<std::size_t>(stride) * static_cast<std::size_t>(h))
        image = QImage(map.data, w, h, stride, QImage::Format_RGB32).copy();
    gst_buffer_unmap(buffer, &map);
    const char* f = gst_structure_get_string(s, "format");
    // Size and format are reported even when the copy was not made.
    size = QSize(w, h);
    format = f ? f : "";
    return image;
}

}  // namespace

struct FramePipeline::Handles {
    GstElement* pipeline = nullptr;
    GstElement* sink = nullptr;
    ~Handles() {
        // The pipeline is stopped before its references are dropped; the sink reference came from
        // gst_bin_get_by_name.
        if (pipeline) gst_element_set_state(pipeline, GST_STATE_NULL);
        if (sink) gst_object_unref(sink);
        if (pipeline) gst_object_unref(pipeline);
    }
};

bool InitGStreamer() {
    // Initialised once on first use; a failed start is remembered and not retried.
    static const bool ok = [] {
        GError* error = nullptr;
        const bool started = gst_init_check(nullptr, nullptr, &error);
        if (error) g_error_free(error);
        return started;
    }();
    return ok;
}

bool SourceParses(const std::string& source) {
    if (!InitGStreamer() || source.empty()) return false;
    // A fragment may end in caps, which need an element after them.
    GstElement* element = Parse(source + " ! fakesink");
    if (!element) return false;
    gst_object_unref(element);
    return true;
}

std::string GStreamerVersion() {
    if (!InitGStreamer()) return {};
    gchar* text = gst_version_string();
    std::string version = text;
    g_free(text);
    return version;
}

std::unique_ptr<FramePipeline> FramePipeline::Start(const std::string& source, int waitMs,
                                                    const std::string& recordTo, int fps) {
    if (!InitGStreamer() || source.empty()) return nullptr;
    std::unique_ptr<FramePipeline> p(new FramePipeline);
    p->gst_ = std::make_unique<Handles>();
    const bool record = !recordTo.empty();
    p->gst_->pipeline = Parse(Describe(source, record, fps > 0 ? fps : 15));
    // Named elements can be looked up only inside a bin.
    if (!p->gst_->pipeline || !GST_IS_BIN(p->gst_->pipeline)) return nullptr;
    p->gst_->sink = gst_bin_get_by_name(GST_BIN(p->gst_->pipeline), kFrameSink);
    // Each early return destroys p, and its Handles release whatever was set so far.
    if (!p->gst_->sink || !GST_IS_APP_SINK(p->gst_->sink)) return nullptr;
    if (record) {
        GstElement* file = gst_bin_get_by_name(GST_BIN(p->gst_->pipeline), kFileSink);
        if (!file) return nullptr;
        g_object_set(file, "location", recordTo.c_str(), nullptr);
        gst_object_unref(file);
    }
    if (gst_element_set_state(p->gst_->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return nullptr;
    // Start fails unless a first frame arrives within waitMs, so every returned pipeline has
    // delivered one.
    p->first_ = p->Pull(static_cast<uint64_t>(waitMs) * GST_MSECOND);
    if (p->first_.isNull()) return nullptr;
    return p;
}

FramePipeline::~FramePipeline() = default;

QImage FramePipeline::Pull(uint64_t timeoutNs) {
    GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(gst_->sink), timeoutNs);
    if (!sample) return {};
    // Size and format are refreshed from each sample pulled.
    QImage image = ToImage(sample, size_, format_);
    gst_sample_unref(sample);
    return image;
}

QImage FramePipeline::PullLatest() {
    // A zero timeout returns at once, with the held frame or a null picture.
    return Pull(0);
}

QImage FramePipeline::PullFresh(int waitMs) {
    return Pull(static_cast<uint64_t>(waitMs) * GST_MSECOND);
}

bool FramePipeline::Finish(int waitMs) {
    // End of stream flows through to the muxer; success means it reached the end before waitMs
    // passed and no error came first.
    gst_element_send_event(gst_->pipeline, gst_event_new_eos());
    GstBus* bus = gst_element_get_bus(gst_->pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, static_cast<uint64_t>(waitMs) * GST_MSECOND,
        static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    return ended;
}

std::string FramePipeline::TakeError() {
    GstBus* bus = gst_element_get_bus(gst_->pipeline);
    // Takes at most one waiting error message, without blocking.
    GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (!message) return {};
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    // The message text is copied before the error is freed.
    std::string text = error ? error->message : "error";
    if (error) g_error_free(error);
    gst_message_unref(message);
    return text;
}

}  // namespace lenscape
