/*
 * Defines the per-thread page offsets in millimetres, both starting at zero.
 */
#include "printing/mdl_Data.h"

namespace mdl_Data {

thread_local double gLeftX = 0;
thread_local double gTopY = 0;

}  // namespace mdl_Data
