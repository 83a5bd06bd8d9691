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

// What the screen shows of window, after its pending messages are handled,
// saved for people to look at. Tests run side by side on one display: the
// window goes on top and paints itself whole first.
inline void SaveWindowShot(HWND window, const char* name) {
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  for (int i = 0; i < 20; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  }
  RECT rc;
  GetWindowRect(window, &rc);
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP surface = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, surface);
  BitBlt(memory, 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
  GdiFlush();
  SaveShot(name, static_cast<const BYTE*>(bits), width, height);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(surface);
  ReleaseDC(nullptr, screen);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
