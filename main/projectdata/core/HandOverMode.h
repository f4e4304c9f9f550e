// The callers of the offer's hand-over, which the print selection windows hand over through.
#pragma once

namespace projects {

// The two callers: the order printing (1) and the invoice printing (3).
enum class HandOverMode : int { Order = 1, Invoice = 3 };

}  // namespace projects
