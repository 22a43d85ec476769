// mdl_Data: the page offsets of the database-reading printer of
// cls_Impressao, in millimetres: gLeftX is added to every x and gTopY to
// every y it prints. Its print driver sets them from its LeftX and TopY
// arguments; they are 0 until it has run, keep their values afterwards and
// exist once per thread.
#pragma once

namespace mdl_Data {

extern thread_local double gLeftX;
extern thread_local double gTopY;

}  // namespace mdl_Data
