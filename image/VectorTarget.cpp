#include "image/VectorTarget.h"

#include <hwy/targets.h>

#include <cstdint>

namespace talo {

namespace {

// The targets of this build that the processor runs, best first (in Highway's bits a
// lower bit is a better target), taken before any test limits them.
const std::vector<std::int64_t>& Targets() {
    static const std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
    return targets;
}

}  // namespace

std::string CurrentVectorTarget() {
    const std::int64_t usable = hwy::SupportedTargets() & HWY_TARGETS;
    return hwy::TargetName(usable & -usable);
}

std::vector<std::string> VectorTargets() {
    std::vector<std::string> names;
    for (const std::int64_t target : Targets()) names.emplace_back(hwy::TargetName(target));
    return names;
}

bool UseVectorTarget(std::string_view name) {
    const std::vector<std::int64_t>& targets = Targets();
    if (name.empty()) {
        hwy::SetSupportedTargetsForTest(0);
        return true;
    }
    for (const std::int64_t target : targets) {
        if (name != hwy::TargetName(target)) continue;
        hwy::SetSupportedTargetsForTest(target);
        return true;
    }
    return false;
}

}  // namespace talo
