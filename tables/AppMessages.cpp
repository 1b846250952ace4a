#include "tables/AppMessages.h"

namespace msg {

// Defined here, once: their registration runs once at start instead of a guarded copy of it in every
// source that names a message. No source reads a message's number before main() runs.
#define TRELVIX_DEFINE_MESSAGE(ident, text) const std::uint32_t ident = RegisterMessage(QStringLiteral(text));
TRELVIX_MESSAGES(TRELVIX_DEFINE_MESSAGE)
#undef TRELVIX_DEFINE_MESSAGE

void RegisterAll()
{
    // Reading them here keeps this module (and so every registration) linked in, whatever a program's
    // other modules use.
    volatile std::uint32_t sink = CommsFinished + StartAnim;
    (void)sink;
}

} // namespace msg
