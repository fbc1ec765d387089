/*
 * Converts RedPacketConfig to and from JSON. The list in fields pairs each key with its member,
 * and the two functions at the end walk it with a lambda that reads or writes one pair. To add a
 * setting, declare the member and add one line to the list; both directions then know it.
 */
#include "sdk/config/RedPacketConfig.h"

using VexoGames::Config::Json;
using VexoGames::Config::ReadField;
using VexoGames::Config::WriteField;

namespace {

// Const is deduced with J and C, so one body serves reading, where the config changes, and
// writing, where the JSON does. The callback is generic too and is compiled anew for each member
// type.
template <class J, class C, class F>
void fields(J& j, C& c, F field) {
  field(j, "isOpenRedEnvelope", c.isOpenRedEnvelope);
  field(j, "isOpenPhoneWheel", c.isOpenPhoneWheel);
  field(j, "redPacketServerUrl", c.redPacketServerUrl);
  field(j, "debugOn", c.debugOn);
  field(j, "isForceOpenRed", c.isForceOpenRed);
  field(j, "isOpenCertification", c.isOpenCertification);
  field(j, "isADSuccessCountTime", c.isADSuccessCountTime);
  // This key and the next two differ in a single word. A key paired with the wrong member could
  // still compile, so compare both halves of a line when editing.
  field(j, "getRedPacketSuccessInterval", c.getRedPacketSuccessInterval);
  field(j, "getRedPacketFailInterval", c.getRedPacketFailInterval);
  field(j, "getRedPacketWaitInterval", c.getRedPacketWaitInterval);
  field(j, "firstRedPacketInterval", c.firstRedPacketInterval);
  field(j, "redPacketCloseEventNum", c.redPacketCloseEventNum);
  field(j, "redPacketOpenEventNum", c.redPacketOpenEventNum);
  field(j, "isAbroad", c.isAbroad);
  field(j, "fakerPacketName", c.fakerPacketName);
  field(j, "showGetEffect", c.showGetEffect);
  field(j, "winnersUrl", c.winnersUrl);
  // This key has "Cp" where others below have "CP"; the spelling belongs to the document format
  // and has to stay.
  field(j, "abroadCloseRedCpInterval", c.abroadCloseRedCpInterval);
  field(j, "abroadFreeRedNum", c.abroadFreeRedNum);
  field(j, "red2_isOpenRedRain", c.red2_isOpenRedRain);
  // A separate setting from red4_isOpenSign further down; the prefix is part of the key and keeps
  // the two apart.
  field(j, "red2_isOpenSign", c.red2_isOpenSign);
  field(j, "red2_isOpenLottery", c.red2_isOpenLottery);
  field(j, "red2_isTenCountDownRed", c.red2_isTenCountDownRed);
  field(j, "red3_isOpenTigerWheel", c.red3_isOpenTigerWheel);
  field(j, "red3_888CheckShowInterval", c.red3_888CheckShowInterval);
  field(j, "red3_888InterVideoMinPiece", c.red3_888InterVideoMinPiece);
  field(j, "red3_888ShowInterval", c.red3_888ShowInterval);
  field(j, "maxSignDay", c.maxSignDay);
  field(j, "red3_isOpen88Plane", c.red3_isOpen88Plane);
  field(j, "red3_isOpen100Plane", c.red3_isOpen100Plane);
  field(j, "taskOpenCashLimit", c.taskOpenCashLimit);
  field(j, "red3_888CashLimit", c.red3_888CashLimit);
  field(j, "red3_normalCloseCPInterval", c.red3_normalCloseCPInterval);
  field(j, "red3_GetRewardOpenNative", c.red3_GetRewardOpenNative);
  field(j, "aboutUsUrl", c.aboutUsUrl);
  field(j, "logoutUrl", c.logoutUrl);
  field(j, "isCanLogout", c.isCanLogout);
  field(j, "isShowPlayerInfo", c.isShowPlayerInfo);
  field(j, "red4_isOpenSign", c.red4_isOpenSign);
  field(j, "red4_isOpenFuLi", c.red4_isOpenFuLi);
  field(j, "red4_isOpenDailyRed", c.red4_isOpenDailyRed);
  field(j, "red4_GamePassOpenWindowInterval", c.red4_GamePassOpenWindowInterval);
  field(j, "red4_ContinuousCloseShowCP", c.red4_ContinuousCloseShowCP);
  field(j, "isOpenTask", c.isOpenTask);
  field(j, "forceCloseModel", c.forceCloseModel);
  field(j, "red2_HaveGold", c.red2_HaveGold);
  field(j, "red4_OpenLuckRed", c.red4_OpenLuckRed);
  field(j, "red5_isDaKaEnabled", c.red5_isDaKaEnabled);
  field(j, "red5_DaKaShowMoney", c.red5_DaKaShowMoney);
  field(j, "showImageCPInterval", c.showImageCPInterval);
  field(j, "abroad_isGoldPlaneEnable", c.abroad_isGoldPlaneEnable);
  field(j, "abroad_BubbleInterval", c.abroad_BubbleInterval);
  field(j, "abroad_isEveryDayNotificationsEnable", c.abroad_isEveryDayNotificationsEnable);
  field(j, "abroad_isMoneyNotificationsEnable", c.abroad_isMoneyNotificationsEnable);
  field(j, "abroad_GoldInterval", c.abroad_GoldInterval);
  field(j, "red6_GamePassRewardIcon", c.red6_GamePassRewardIcon);
  field(j, "red6_PiggyBankIcon", c.red6_PiggyBankIcon);
  field(j, "red6_isOpenWheel", c.red6_isOpenWheel);
  field(j, "red6_isOpenBubble", c.red6_isOpenBubble);
  field(j, "red6_isOpenCashNumAdd", c.red6_isOpenCashNumAdd);
  field(j, "red6_openRedPacketImageStartTime", c.red6_openRedPacketImageStartTime);
  // Interval and delay are two keys with the same stem, each with its own member.
  field(j, "red6_getPacketImageCPInterval", c.red6_getPacketImageCPInterval);
  field(j, "red6_getPacketImageCPDelay", c.red6_getPacketImageCPDelay);
  field(j, "isForceWechatLogin", c.isForceWechatLogin);
  field(j, "trackingCashReport", c.trackingCashReport);
}

}  // namespace

// Stands outside the unnamed namespace, beside the type itself, so that argument-dependent lookup
// can find it when a JSON value is converted to this type. The same holds for to_json.
void from_json(const Json& j, RedPacketConfig& c) {
  fields(j, c, [](const Json& o, const char* key, auto& f) { ReadField(o, key, f); });
}

void to_json(Json& j, const RedPacketConfig& c) {
  // Makes j an empty object first, so keys from an earlier value do not survive.
  j = Json::object();
  fields(j, c, [](Json& o, const char* key, const auto& f) { WriteField(o, key, f); });
}
