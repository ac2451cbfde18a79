/*
 * Tests that worker messages come out of a byte stream whole however the stream is split, and that
 * payloads or frame lengths that are damaged are refused. CutIntoFrames feeds a FrameBuffer piece
 * by piece and drains every complete frame after each append, so a frame cut across pieces only
 * appears once its last byte has arrived. The decoders then read each frame's payload and are
 * checked field by field against what was encoded.
 */
#include "batch/worker_protocol.h"

#include <gtest/gtest.h>

#include "batch/wire_format.h"

namespace rastrel {
namespace {

// Frames arrive from a pipe in pieces of any size; a message must come out whole.
std::vector<Frame> CutIntoFrames(const std::string& stream, std::size_t piece) {
  FrameBuffer buffer;
  std::vector<Frame> frames;
  // The last piece may be shorter than `piece`, since substr stops at the end of the stream.
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    const std::string_view part = std::string_view(stream).substr(at, piece);
    buffer.Append(std::span<const char>(part.data(), part.size()));
    while (auto frame = buffer.Next()) frames.push_back(std::move(*frame));
  }
  // Once the whole stream has been fed, any bytes still held would be a frame that was never
  // recognised as complete.
  EXPECT_TRUE(buffer.empty());
  return frames;
}

TEST(WorkerProtocol, MessagesSurviveAnySplitOfTheStream) {
  WorkerJob job;
  job.position = 70000;
  // The space and the three bytes above 0x7F make a path whose byte length differs from its
  // visible character count.
  job.entry = {"/in/a b/\xE2\x82\xAC.tif", "a b/"};
  // The assertions below show the brace order: randomNumber first (99999), then fileCounter
  // (123456).
  job.counters = {99999, 123456};
  job.libtiffOnly = true;
  job.tag = "c1j2";
  WorkerResult result;
  result.position = 70000;
  result.result.converted = true;
  result.result.outputPath = "/out/x.jpg";
  result.result.writtenPaths = {"/out/x[1].jpg", "/out/x[2].jpg"};
  // The empty second diagnostic must survive as its own element and not be dropped.
  result.result.diagnostics = {"page 2: warning", ""};
  result.result.reason = "page 3: libtiff error: LZWDecode: Not enough data";
  result.result.staged = {{"/out/.~rastrel-c1j2-aaaaaa", "/out/x[1].jpg", "/out/x.jpg", 1},
                          {"/out/.~rastrel-c1j2-bbbbbb", "/out/x[2].jpg", "/out/x.jpg", 2}};

  const std::string stream =
      EncodeJob(job) + EncodeReady() + EncodeFolderNotice({70000, "/out/"}) + EncodeResult(result);
  // A piece of 1 byte splits every length field; 3 and 7 cut fields at uneven points; the whole
  // size gives one append.
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, stream.size()}) {
    const std::vector<Frame> frames = CutIntoFrames(stream, piece);
    ASSERT_EQ(frames.size(), 4u);
    const auto gotJob = DecodeJob(frames[0].payload);
    ASSERT_TRUE(gotJob);
    EXPECT_EQ(gotJob->entry.path, job.entry.path);
    EXPECT_EQ(gotJob->entry.relativeSubfolder, job.entry.relativeSubfolder);
    EXPECT_EQ(gotJob->counters.fileCounter, 123456);
    EXPECT_EQ(gotJob->counters.randomNumber, 99999);
    EXPECT_TRUE(gotJob->libtiffOnly);
    EXPECT_EQ(gotJob->tag, "c1j2");
    // Ready carries nothing to decode, so only its kind byte is checked.
    EXPECT_EQ(frames[1].kind, static_cast<std::uint8_t>(MessageKind::Ready));
    EXPECT_EQ(DecodeFolderNotice(frames[2].payload)->folder, "/out/");
    const auto got = DecodeResult(frames[3].payload);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->result.converted);
    EXPECT_EQ(got->result.writtenPaths, result.result.writtenPaths);
    EXPECT_EQ(got->result.diagnostics, result.result.diagnostics);
    ASSERT_EQ(got->result.staged.size(), 2u);
    EXPECT_EQ(got->result.staged[1].temporaryPath, "/out/.~rastrel-c1j2-bbbbbb");
    EXPECT_EQ(got->result.reason, result.result.reason);
    EXPECT_EQ(got->result.staged[1].unmarkedPath, "/out/x.jpg");
    EXPECT_EQ(got->result.staged[1].markerPage, 2);
    EXPECT_EQ(got->result.staged[1].path, "/out/x[2].jpg");
  }
}

TEST(WorkerProtocol, DamagedMessagesAreRefused) {
  WorkerResult result;
  result.result.writtenPaths = {"/out/a.jpg"};
  const std::string frame = EncodeResult(result);
  // Dropping the first five bytes of the frame leaves the payload that a decoder takes.
  const std::string payload = frame.substr(5);
  // Cut short, with trailing bytes, or with a count far beyond the bytes that follow.
  EXPECT_FALSE(DecodeResult(payload.substr(0, payload.size() - 1)));
  EXPECT_FALSE(DecodeResult(payload + "x"));
  std::string huge = payload;
  huge[9] = '\x7F';  // the low byte of the output path's length
  EXPECT_FALSE(DecodeResult(huge));
  // A Result payload must not pass as a Job.
  EXPECT_FALSE(DecodeJob(payload));

  // A frame length no sender writes breaks the stream instead of waiting for gigabytes.
  FrameBuffer buffer;
  const char length[] = {'\xFF', '\xFF', '\xFF', '\x7F', 1};
  // The array has exactly five elements, with no terminating zero, so Next sees a complete header
  // announcing a body that never follows.
  buffer.Append(length);
  EXPECT_FALSE(buffer.Next());
  EXPECT_TRUE(buffer.broken());
}

}  // namespace
}  // namespace rastrel
