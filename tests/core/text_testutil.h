// Shared by the text store and settings tests: a scratch installation with
// its qtext folder and a user data folder, and a recorder for messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "text/szdd.h"

namespace texttest {

struct Message {
  void* owner;
  std::string text;
  std::string caption;  // "(none)" when there was none
  unsigned flags;
};

inline std::vector<Message>& Messages() {
  static std::vector<Message> messages;
  return messages;
}

inline int RecordMessage(void* owner, const char* text, const char* caption, unsigned flags) {
  Messages().push_back({owner, text, caption ? caption : "(none)", flags});
  return RPT_IDOK;
}

inline const char kNotes[] = "NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN";

// A database file as the data tool writes it: BOM, notes line, body.
inline std::string DatabaseText(const std::string& body, const char* eol = "\n") {
  return std::string("\xEF\xBB\xBF") + kNotes + eol + body;
}

// A fresh installation folder (with qtext) and user data folder, removed
// afterwards; the program's directories point at them meanwhile.
class ScratchInstall {
 public:
  ScratchInstall() {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() /
            ("tarva-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(root_ / "install" / "qtext");
    std::filesystem::create_directories(root_ / "user");
    CopyBounded(installDirectory, sizeof installDirectory, Install().c_str());
    CopyBounded(userDataDirectory, sizeof userDataDirectory, User().c_str());
  }
  ~ScratchInstall() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string Install() const { return (root_ / "install").string(); }
  std::string User() const { return (root_ / "user").string(); }
  std::string Qtext(const std::string& name) const {
    return (root_ / "install" / "qtext" / name).string();
  }

  // Puts a database file into qtext, compressed unless plain is asked for.
  void AddText(const std::string& name, const std::string& contents, bool plain = false) const {
    std::vector<uint8_t> bytes(contents.begin(), contents.end());
    std::vector<uint8_t> packed;
    if (!plain) SzddCompress(bytes.data(), bytes.size(), 'T', &packed);
    const std::vector<uint8_t>& out = plain ? bytes : packed;
    std::ofstream(Qtext(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  }

  // Files left in the user data folder.
  std::vector<std::string> UserFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "user"))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path root_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace texttest
