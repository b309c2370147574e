/*
 * Gives a test a temporary directory that is emptied on construction and deleted on destruction,
 * with writers that put WAV or text files in it. Both writers return the full path for use by the
 * code under test, so the object must outlive the use of those files.
 */
#pragma once
// Small sound files written for one test, in a folder of its own that goes away with it.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::audio::testing {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& label = "scratch") {
    // GoogleTest returns null here when no test is running, and info is dereferenced below, so
    // construct this in a test body or as a fixture member, not as a global.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = (std::filesystem::temp_directory_path() /
             ("bw_audio_" + std::to_string(getpid()) + "_" + info->name() + "_" + label))
                .string();
    // Clears leftovers from an earlier run. Two live folders with the same label in one test would
    // share a path, and the second would wipe the first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  // A copy would delete the same directory from its own destructor.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

  // Writes interleaved samples as a 16-bit WAV file at `relative` (folders made as needed).
  std::string WriteWav(const std::string& relative, int channels, int rate,
                       const std::vector<float>& samples) const {
    const std::filesystem::path file = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    EXPECT_NE(sf, nullptr) << sf_strerror(nullptr);
    if (sf) {
      // The count is in frames: 6 samples on 2 channels make 3 frames. Channels must not be zero.
      sf_writef_float(sf, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
      sf_close(sf);
    }
    return file.string();
  }

  std::string WriteText(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
    return file.string();
  }

 private:
  std::string path_;
};

}  // namespace engine::audio::testing
