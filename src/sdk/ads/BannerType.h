#pragma once
// Banner state of one banner type on one adapter.

#include <memory>

namespace tolvo::sdk {

struct BannerType {
    bool isBNLoading = false;
    bool isBNloaded = false;
    bool isBNShow = false;
    bool isBNHide = false;
    bool isBNHasLoaded = false;
    int posBanner = 0;             // 0: top edge of the screen, any other value: bottom edge
    std::shared_ptr<void> banner;  // the network's banner object, when it has one
    int typeSize = 0;
};

}  // namespace tolvo::sdk
