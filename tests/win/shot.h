// Saves a 24-bit top-down DIB as a BMP under build/test-shots, so screenshots
// of what the tests drew can be looked at.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

inline std::string SaveShot(const char* name, const BYTE* bits, int width, int height) {
  const std::string dir = TARVA_SOURCE_DIR "/build/test-shots";
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string path = dir + "/" + name + ".bmp";
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER fh = {};
  BITMAPINFOHEADER ih = {sizeof ih, width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + stride * height;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  std::fwrite(&fh, sizeof fh, 1, f);
  std::fwrite(&ih, sizeof ih, 1, f);
  std::fwrite(bits, stride, height, f);
  std::fclose(f);
  return path;
}
