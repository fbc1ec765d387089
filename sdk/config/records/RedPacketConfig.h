/*
 * Holds a flat set of switches, limits, intervals and addresses as public members with no logic of
 * its own. The initialisers are the values a new object has before from_json runs over it;
 * from_json and to_json, declared below the class, carry the members from and to JSON. A new
 * member needs a default here and a line in the field table of the .cpp, or JSON never reaches it.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sdk/config/records/RecordJson.h"

// Settings of the cash-reward features some of the maker's games carry; this game reads none of them.
class RedPacketConfig {
 public:
  bool isOpenRedEnvelope = false;
  bool isOpenPhoneWheel = false;
  // Optional, so that no list at all differs from a list without entries; test it before
  // dereferencing.
  std::optional<std::vector<std::string>> redPacketServerUrl;
  bool debugOn = false;
  bool isForceOpenRed = true;
  bool isOpenCertification = false;
  bool isADSuccessCountTime = false;
  float getRedPacketSuccessInterval = 50;
  float getRedPacketFailInterval = 30;
  float getRedPacketWaitInterval = 20;
  float firstRedPacketInterval = 15;
  int redPacketCloseEventNum = 3;
  int redPacketOpenEventNum = 5;
  bool isAbroad = false;
  std::string fakerPacketName;
  bool showGetEffect = false;
  std::string winnersUrl;
  int abroadCloseRedCpInterval = 1;
  int abroadFreeRedNum = 3;
  bool red2_isOpenRedRain = false;
  bool red2_isOpenSign = true;
  bool red2_isOpenLottery = false;
  bool red2_isTenCountDownRed = true;
  bool red3_isOpenTigerWheel = true;
  int red3_888CheckShowInterval = 60;
  // 0.01525 has no exact binary form, and the float differs from the double literal 0.01525, so
  // compare it with a tolerance.
  float red3_888InterVideoMinPiece = 0.01525f;
  int red3_888ShowInterval = 500;
  int maxSignDay = 50;
  bool red3_isOpen88Plane = true;
  bool red3_isOpen100Plane = true;
  float taskOpenCashLimit = 250;
  // An int, while taskOpenCashLimit above has the same default of 250 as a float; this one cannot
  // hold fractions.
  int red3_888CashLimit = 250;
  int red3_normalCloseCPInterval = 3;
  bool red3_GetRewardOpenNative = false;
  std::string aboutUsUrl;
  std::string logoutUrl;
  bool isCanLogout = true;
  bool isShowPlayerInfo = true;
  bool red4_isOpenSign = true;
  bool red4_isOpenFuLi = true;
  bool red4_isOpenDailyRed = true;
  int red4_GamePassOpenWindowInterval = 15;
  int red4_ContinuousCloseShowCP = 2;
  bool isOpenTask = true;
  std::optional<std::vector<std::string>> forceCloseModel;
  bool red2_HaveGold = true;
  bool red4_OpenLuckRed = true;
  bool red5_isDaKaEnabled = true;
  int red5_DaKaShowMoney = 330;
  float showImageCPInterval = 40;
  bool abroad_isGoldPlaneEnable = true;
  float abroad_BubbleInterval = 100;
  bool abroad_isEveryDayNotificationsEnable = true;
  bool abroad_isMoneyNotificationsEnable = true;
  float abroad_GoldInterval = 3;
  bool red6_GamePassRewardIcon = true;
  bool red6_PiggyBankIcon = true;
  bool red6_isOpenWheel = true;
  bool red6_isOpenBubble = true;
  bool red6_isOpenCashNumAdd = true;
  int red6_openRedPacketImageStartTime = 10;
  int red6_getPacketImageCPInterval = 1;
  float red6_getPacketImageCPDelay = 0.5f;
  bool isForceWechatLogin = true;
  bool trackingCashReport = true;
};

void from_json(const VexoGames::Config::Json& j, RedPacketConfig& c);
void to_json(VexoGames::Config::Json& j, const RedPacketConfig& c);
