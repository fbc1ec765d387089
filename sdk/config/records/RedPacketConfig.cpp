/*
 * Converts the settings record between JSON and C++ from a single table of key and member pairs.
 * Reading hands that table to ReadFields and writing hands the same table to WriteFields, so a key
 * cannot be spelt one way on load and another on save. The strings are the external format, the
 * members the internal one, and this table ties them together. The constant table is all the two
 * directions share; nothing is kept between calls.
 */
#include "sdk/config/records/RedPacketConfig.h"

using VexoGames::Config::Json;
using VexoGames::Config::ReadFields;
using VexoGames::Config::WriteFields;

namespace {

// A generic lambda serves as the list because the members differ in type, so no plain array could
// refer to them all. auto& c binds to a mutable record when reading and to a const one when
// writing. A member added to the class without a line here is left out of both directions.
constexpr auto fields = [](auto& c, auto field) {
  field("isOpenRedEnvelope", c.isOpenRedEnvelope);
  field("isOpenPhoneWheel", c.isOpenPhoneWheel);
  // An optional list of strings, like forceCloseModel further down, so the visitor must accept an
  // empty optional as well as plain values.
  field("redPacketServerUrl", c.redPacketServerUrl);
  field("debugOn", c.debugOn);
  field("isForceOpenRed", c.isForceOpenRed);
  field("isOpenCertification", c.isOpenCertification);
  field("isADSuccessCountTime", c.isADSuccessCountTime);
  field("getRedPacketSuccessInterval", c.getRedPacketSuccessInterval);
  field("getRedPacketFailInterval", c.getRedPacketFailInterval);
  field("getRedPacketWaitInterval", c.getRedPacketWaitInterval);
  field("firstRedPacketInterval", c.firstRedPacketInterval);
  field("redPacketCloseEventNum", c.redPacketCloseEventNum);
  field("redPacketOpenEventNum", c.redPacketOpenEventNum);
  field("isAbroad", c.isAbroad);
  field("fakerPacketName", c.fakerPacketName);
  field("showGetEffect", c.showGetEffect);
  field("winnersUrl", c.winnersUrl);
  field("abroadCloseRedCpInterval", c.abroadCloseRedCpInterval);
  field("abroadFreeRedNum", c.abroadFreeRedNum);
  field("red2_isOpenRedRain", c.red2_isOpenRedRain);
  field("red2_isOpenSign", c.red2_isOpenSign);
  field("red2_isOpenLottery", c.red2_isOpenLottery);
  field("red2_isTenCountDownRed", c.red2_isTenCountDownRed);
  field("red3_isOpenTigerWheel", c.red3_isOpenTigerWheel);
  field("red3_888CheckShowInterval", c.red3_888CheckShowInterval);
  // A float between two ints: the visitor gets the member in its declared type, so changing the
  // type in the header changes the conversion without an edit here.
  field("red3_888InterVideoMinPiece", c.red3_888InterVideoMinPiece);
  field("red3_888ShowInterval", c.red3_888ShowInterval);
  field("maxSignDay", c.maxSignDay);
  field("red3_isOpen88Plane", c.red3_isOpen88Plane);
  field("red3_isOpen100Plane", c.red3_isOpen100Plane);
  field("taskOpenCashLimit", c.taskOpenCashLimit);
  field("red3_888CashLimit", c.red3_888CashLimit);
  field("red3_normalCloseCPInterval", c.red3_normalCloseCPInterval);
  field("red3_GetRewardOpenNative", c.red3_GetRewardOpenNative);
  field("aboutUsUrl", c.aboutUsUrl);
  field("logoutUrl", c.logoutUrl);
  field("isCanLogout", c.isCanLogout);
  field("isShowPlayerInfo", c.isShowPlayerInfo);
  field("red4_isOpenSign", c.red4_isOpenSign);
  field("red4_isOpenFuLi", c.red4_isOpenFuLi);
  field("red4_isOpenDailyRed", c.red4_isOpenDailyRed);
  field("red4_GamePassOpenWindowInterval", c.red4_GamePassOpenWindowInterval);
  field("red4_ContinuousCloseShowCP", c.red4_ContinuousCloseShowCP);
  field("isOpenTask", c.isOpenTask);
  field("forceCloseModel", c.forceCloseModel);
  // The lines follow the declaration order of the header, not the prefixes, so a red2_ key stands
  // among red4_ ones. Keeping that order makes a forgotten line easy to spot.
  field("red2_HaveGold", c.red2_HaveGold);
  field("red4_OpenLuckRed", c.red4_OpenLuckRed);
  field("red5_isDaKaEnabled", c.red5_isDaKaEnabled);
  field("red5_DaKaShowMoney", c.red5_DaKaShowMoney);
  field("showImageCPInterval", c.showImageCPInterval);
  field("abroad_isGoldPlaneEnable", c.abroad_isGoldPlaneEnable);
  field("abroad_BubbleInterval", c.abroad_BubbleInterval);
  field("abroad_isEveryDayNotificationsEnable", c.abroad_isEveryDayNotificationsEnable);
  field("abroad_isMoneyNotificationsEnable", c.abroad_isMoneyNotificationsEnable);
  field("abroad_GoldInterval", c.abroad_GoldInterval);
  field("red6_GamePassRewardIcon", c.red6_GamePassRewardIcon);
  field("red6_PiggyBankIcon", c.red6_PiggyBankIcon);
  field("red6_isOpenWheel", c.red6_isOpenWheel);
  field("red6_isOpenBubble", c.red6_isOpenBubble);
  field("red6_isOpenCashNumAdd", c.red6_isOpenCashNumAdd);
  field("red6_openRedPacketImageStartTime", c.red6_openRedPacketImageStartTime);
  field("red6_getPacketImageCPInterval", c.red6_getPacketImageCPInterval);
  field("red6_getPacketImageCPDelay", c.red6_getPacketImageCPDelay);
  field("isForceWechatLogin", c.isForceWechatLogin);
  field("trackingCashReport", c.trackingCashReport);
};

}  // namespace

// Sits in the global namespace because the class does; argument-dependent lookup then finds it
// from templates in VexoGames::Config.
void from_json(const Json& j, RedPacketConfig& c) {
  ReadFields(j, c, fields);
}

// The const record makes the table hand out const references, so writing cannot alter the
// settings.
void to_json(Json& j, const RedPacketConfig& c) {
  WriteFields(j, c, fields);
}
