// help: one topic of the installation's help file, as the help window
// shows it: the title, then the body.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/appstate.h"
#include "cli.h"
#include "help/helptopic.h"

namespace {

// Only the first argument that does not start with a dash becomes the topic. A second one, or any
// dash argument other than `--install DIR`, gives exit 2; a negative number such as "-3" is
// rejected this way.
int RunHelp(int argc, char** argv) {
  const char* install = nullptr;
  const char* topicText = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--install") && i + 1 < argc)
      install = argv[++i];
    else if (!topicText && argv[i][0] != '-')
      topicText = argv[i];
    else {
      std::fprintf(stderr, "tarvacli: unexpected argument %s\n", argv[i]);
      return 2;
    }
  }
  if (!install || !topicText) {
    std::fprintf(stderr, "tarvacli: --install DIR and a topic number are needed\n");
    return 2;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long topic = std::strtoul(topicText, &end, 10);
  // *end catches trailing text such as "12x", and errno catches overflow. The upper bound matters
  // where unsigned long is 64 bits, because the value is then cast to uint32_t.
  if (*end || errno || topic > 0xFFFFFFFFul) {
    std::fprintf(stderr, "tarvacli: the topic is a number\n");
    return 2;
  }
  const std::string path = std::string(install) + "/tarvahlp.txt";
  // There is no return between here and the delete, so every result path frees the topic.
  HelpTopic* found = new HelpTopic;
  const int result = ReadHelpTopic(path.c_str(), static_cast<uint32_t>(topic), found);
  int rc = 0;
  if (result == HELP_NO_FILE) {
    std::fprintf(stderr, "tarvacli: cannot read %s\n", path.c_str());
    rc = 1;
  } else if (result == HELP_CHANGED) {
    std::fprintf(stderr, "tarvacli: Error - Help file changed\n");
    rc = 1;
  } else if (result == HELP_NOT_FOUND) {
    std::fprintf(stderr, "tarvacli: no topic %lu\n", topic);
    rc = 1;
  } else {
    // The body's CR LF line ends as this system's.
    std::string body = found->body;
    // Removes the CR of each CR LF pair, so "a\r\nb" prints as "a\nb"; a lone CR or a lone LF is
    // left as it is.
    for (size_t at; (at = body.find("\r\n")) != std::string::npos;) body.erase(at, 1);
    std::printf("%s\n%s\n", found->title, body.c_str());
  }
  delete found;
  return rc;
}

}  // namespace

TARVACLI_COMMAND(helpCommand, "help", "--install DIR TOPIC  (prints the topic's title and body)",
                 RunHelp);
