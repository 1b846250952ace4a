/*
 * Gives the one process-wide GraphProcessState, made on the first call to Get.
 */
#include "graph/GraphProcessState.h"

GraphProcessState& GraphProcessState::Get()
{
    static GraphProcessState state;
    return state;
}
