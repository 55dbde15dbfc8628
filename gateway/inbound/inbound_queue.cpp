// The inbound phase. Not built yet: the queue is left as it is.
#include "gateway/inbound/inbound_queue.h"

namespace zv::gateway::inbound {

void scanInboundQueue(control::RunContext&) {}

}  // namespace zv::gateway::inbound
