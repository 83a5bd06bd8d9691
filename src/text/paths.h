// Joining a folder and a name into the fixed 260-byte path buffers.
#pragma once

#include <cstdio>

#ifdef _WIN32
inline constexpr char kDirSeparator = '\\';
#else
inline constexpr char kDirSeparator = '/';
#endif

// False when the path does not fit: a cut path must never be used, it
// could name another file.
inline bool JoinPath(char* out, unsigned outSize, const char* dir, const char* name) {
  const int n = std::snprintf(out, outSize, "%s%c%s", dir, kDirSeparator, name);
  return n >= 0 && static_cast<unsigned>(n) < outSize;
}

inline bool JoinPath3(char* out, unsigned outSize, const char* dir, const char* sub,
                      const char* name) {
  const int n =
      std::snprintf(out, outSize, "%s%c%s%c%s", dir, kDirSeparator, sub, kDirSeparator, name);
  return n >= 0 && static_cast<unsigned>(n) < outSize;
}

// A file name from a settings record or a listing, used inside qtext: it must
// not climb out of the folder it is joined to.
inline bool IsPlainFileName(const char* name) {
  if (!name[0]) return false;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') return false;
  return !(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)));
}
