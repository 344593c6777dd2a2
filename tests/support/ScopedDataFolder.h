#pragma once
// Points the data folder at a fresh folder of its own (named after the
// running test) for its lifetime, then removes it and restores the old one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Files.h"

class ScopedDataFolder {
 public:
  explicit ScopedDataFolder(const std::string& prefix) : saved_(platform::DataFolder::Path()) {
    dir_ = saved_ / (prefix + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    platform::DataFolder::Set(dir_);
  }
  ~ScopedDataFolder() {
    platform::DataFolder::Set(saved_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScopedDataFolder(const ScopedDataFolder&) = delete;
  ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path saved_;
  std::filesystem::path dir_;
};
