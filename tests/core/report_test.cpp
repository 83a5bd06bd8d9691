/*
 * Checks that error messages are built from an error code plus an optional path, and that the
 * bounded copy and append helpers cut overlong text while still ending it with a terminator.
 */
#include "app/report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/appstate.h"

namespace {

TEST(ErrorText, FormatsByCodeAndCutsToTheBuffer) {
  char out[260];
  FormatErrorText(ERR_OPEN_FILE, "C:\\x\\tarva.dat", out, sizeof out);
  EXPECT_STREQ("Unable to open the file:\n C:\\x\\tarva.dat", out);
  FormatErrorText(ERR_REGISTER_CLASS, nullptr, out, sizeof out);
  EXPECT_STREQ("Error while registering the window program", out);

  std::string longPath(400, 'p');
  FormatErrorText(ERR_OPEN_FILE, longPath.c_str(), out, sizeof out);
  // A 260-byte buffer holds at most 259 characters before the terminator, so the 400-character
  // path is cut to fill it exactly.
  EXPECT_EQ(259u, std::strlen(out));
}

TEST(BoundedCopy, CutsAndAlwaysTerminates) {
  char buf[8];
  EXPECT_TRUE(CopyBounded(buf, sizeof buf, "abc"));
  EXPECT_TRUE(AppendBounded(buf, sizeof buf, "defg"));
  EXPECT_STREQ("abcdefg", buf);
  EXPECT_FALSE(AppendBounded(buf, sizeof buf, "h"));
  EXPECT_STREQ("abcdefg", buf);
  EXPECT_FALSE(CopyBounded(buf, sizeof buf, "0123456789"));
  EXPECT_STREQ("0123456", buf);
  std::memset(buf, 'x', sizeof buf);  // unterminated destination
  EXPECT_FALSE(AppendBounded(buf, sizeof buf, "y"));
  EXPECT_EQ('\0', buf[7]);
}

}  // namespace
