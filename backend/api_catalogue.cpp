/*
 * Builds the route table from the request types themselves, so a path or verb is written only
 * once, in its request.
 */
#include "backend/api_catalogue.h"

#include <array>

namespace {

// Method() is called on a temporary, so T must be default-constructible; the path comes from the
// static Curi.
template <class T>
ApiRoute RouteOf() {
  return {T::Curi, T{}.Method()};
}

// Adjust the size with the list: too many entries fail to compile, while too few leave blank
// routes at the end.
const std::array<ApiRoute, 27> kRoutes{{
    RouteOf<MaintenanceReq>(),     RouteOf<VerifyVersionReq>(),    RouteOf<SignUpReq>(),
    RouteOf<SignInReq>(),          RouteOf<SetNameReq>(),          RouteOf<AccountBindingReq>(),
    RouteOf<UpdateUnitReq>(),      RouteOf<UpgradeUnitReq>(),      RouteOf<PromoteUnitReq>(),
    RouteOf<PurchaseMileageReq>(), RouteOf<StartStageReq>(),       RouteOf<EndStageReq>(),
    RouteOf<StartUnitStageReq>(),  RouteOf<EndUnitStageReq>(),     RouteOf<EndMultiplayReq>(),
    RouteOf<DrawGachaReq>(),       RouteOf<PurchaseItemReq>(),     RouteOf<StartAdsReq>(),
    RouteOf<EndAdsReq>(),          RouteOf<ClaimAchievementReq>(), RouteOf<ClaimTokenRewardReq>(),
    RouteOf<UpdateHqReq>(),        RouteOf<UpdateFactoryReq>(),    RouteOf<PutServerInfoListReq>(),
    RouteOf<PostServerInfoReq>(),  RouteOf<PutUserReq>(),          RouteOf<PostGameEndReq>(),
}};

}  // namespace

std::span<const ApiRoute> ApiCatalogue() { return kRoutes; }
