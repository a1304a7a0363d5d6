/*
 * Finds the energy cap by using the account level itself as the row index into the user balance
 * table.
 */
#include "backend/user.h"

#include "backend/static_data.h"

int32_t User::EnergyMax(const StaticData& tables) const {
  if (Account.Lv < 0 || static_cast<size_t>(Account.Lv) >= tables.UserBalanceTable.size())
    throw std::out_of_range("no user balance row for level " + std::to_string(Account.Lv));
  return tables.UserBalanceTable[static_cast<size_t>(Account.Lv)].EnergyMax;
}
