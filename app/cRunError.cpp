// The error that ends a run, with its exit status and the stream its message goes to.
#include "cRunError.h"

#include <cstdio>

cRunError::cRunError(int status, std::string const& message, eStream stream)
    : std::runtime_error(message), exitStatus(status), messageStream(stream) {}

void cRunError::print() const {
    std::string const message = what();
    if (message.empty()) return;
    std::fwrite(message.data(), 1, message.size(), messageStream == eStream::standardOutput ? stdout : stderr);
}
