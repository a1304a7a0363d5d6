// Every reply record of the game API server, in one fixed order shared by the reply fuzz
// target and its seed generator (the first input byte picks the record).
#pragma once

#include "backend/lobby_api.h"
#include "backend/start_up_api.h"
#include "data/game_server_api.h"

#define T2_API_REPLIES(X)                                                                        \
  X(BaseAck) X(MaintenanceAck) X(VerifyVersionAck) X(SignUpAck) X(SignInAck) X(SetNameAck)       \
  X(AccountBindingAck) X(UpdateUnitAck) X(UpgradeUnitAck) X(PromoteUnitAck)                     \
  X(PurchaseMileageAck) X(StartStageAck) X(EndStageAck) X(StartUnitStageAck) X(EndUnitStageAck) \
  X(EndMultiplayAck) X(DrawGachaAck) X(PurchaseItemAck) X(StartAdsAck) X(EndAdsAck)             \
  X(ClaimAchievementAck) X(ClaimTokenRewardAck) X(UpdateHqAck) X(UpdateFactoryAck)              \
  X(PutServerInfoListAck) X(PostServerInfoAck) X(PutUserAck) X(PostGameEndAck)
