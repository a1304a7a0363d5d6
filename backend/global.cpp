#include "backend/global.h"

StaticData Global::Static;
User Global::User;

void Global::Reset() {
  Static = StaticData();
  User = ::User();
}
