// Test fixture: runs each test in a fresh temporary folder (the tables open
// their files by relative name) and records store errors instead of ending
// the test program. The folder and its files are removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "store/ErrorReporter.h"
#include "support/TempFolder.h"

namespace catalogue {

class RecordingReporter : public store::ErrorReporter {
 public:
  void ReportError(std::string_view text) override { errors.emplace_back(text); }
  void EndProgram() override {}
  void ReportRepair(std::string_view text) override { repairs.emplace_back(text); }
  std::vector<std::string> errors;
  std::vector<std::string> repairs;
};

class CatalogueFolder : public testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    folder_ = std::make_unique<testsupport::TempFolder>("ferrow-catalogue");
    dir_ = folder_->Path();
    std::filesystem::current_path(dir_);
    store::SetErrorReporter(&reporter_);
  }
  void TearDown() override {
    store::SetErrorReporter(nullptr);
    std::filesystem::current_path(old_);
    folder_.reset();
    EXPECT_TRUE(reporter_.errors.empty()) << reporter_.errors.front();
  }

  static std::vector<uint8_t> FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  RecordingReporter reporter_;

 private:
  std::filesystem::path old_;
  std::unique_ptr<testsupport::TempFolder> folder_;
  std::filesystem::path dir_;
};

}  // namespace catalogue
