#include "tables/AppMessages.h"

namespace msg {

void RegisterAll()
{
    // The inline variables are initialised before main(); reading them here keeps this module (and so
    // every registration) linked in, whatever a program's other modules use.
    volatile std::uint32_t sink = CommsFinished + StartAnim;
    (void)sink;
}

} // namespace msg
