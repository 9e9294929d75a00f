// Standard input, output and error in binary mode from the start: the runtime writes its own
// line ends (CR LF where a format asks for them), so a Windows program prints the same bytes as
// the Linux one, and a line read from a pipe is the line that was sent.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <initializer_list>

namespace {
int binary_standard_streams() {
  for (FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
  return 1;
}
}  // namespace

// Every program linking the runtime pulls this in by name (see CMakeLists.txt).
extern "C" {
extern const int qv_binary_standard_streams;
const int qv_binary_standard_streams = binary_standard_streams();
}
