// The help topic parser on any bytes: title and body stay inside their
// buffers, terminated, and every line feed of the body follows a CR.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "help/helptopic.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the topic, so small numbers are found often.
  const uint32_t number = data[0] | static_cast<uint32_t>(data[1] & 0x1F) << 8;
  static HelpTopic topic;
  std::memset(&topic, 0x55, sizeof topic);
  const int result =
      ParseHelpTopic(reinterpret_cast<const char*>(data + 2), size - 2, number, &topic);
  Check(result >= HELP_OK && result <= HELP_NOT_FOUND);
  const size_t titleLength = strnlen(topic.title, sizeof topic.title);
  const size_t bodyLength = strnlen(topic.body, sizeof topic.body);
  Check(titleLength < sizeof topic.title);
  Check(bodyLength < sizeof topic.body);
  if (result != HELP_OK) Check(titleLength == 0 && bodyLength == 0);
  for (size_t i = 0; i < titleLength; ++i) Check(topic.title[i] != '\n');
  for (size_t i = 0; i < bodyLength; ++i)
    if (topic.body[i] == '\n') Check(i > 0 && topic.body[i - 1] == '\r');
  return 0;
}
