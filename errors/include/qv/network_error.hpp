#pragma once
// The network-error flag (NETERR): set when a table open or append failed because another
// process held the file. A runtime service, so the table layer can set and read it.

namespace qv {

struct NetworkError {
  bool flag = false;
};

}  // namespace qv
