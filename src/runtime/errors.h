// Exceptions of the system. Every failure that a Part reports by exception
// raises EMorvane (or a subclass) with the Part's fixed message text.
#pragma once

#include <stdexcept>
#include <string>

namespace skein {

class EMorvane : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read or write on a stream failed or fell short.
class EStreamError : public EMorvane {
 public:
  using EMorvane::EMorvane;
};

// The "invalid operation" exception raised for faulty base-pairs files.
class EInvalidOperation : public EMorvane {
 public:
  using EMorvane::EMorvane;
};

}  // namespace skein
