#pragma once
#include "common/report/report.h"

namespace korvel::periodicals {

// The printed registers of SerialDesk's browse windows: a ruled table
// 9272 twips wide under a title, "制表日期：" and "第     页" in the page
// footer. Each is laid out on the rows its print reads back.
Report qkYDrep();      // subscriptions: 征订期刊管理登记表
Report qkYSrep();      // check-in totals: 期刊验收统计管理
Report qkFKrep();      // issues: 分刊管理登记表
Report qkWZrep(const QString &title);  // articles of one issue, under its heading
Report qkWZsplitRep(); // all articles, one group per heading (field name)
Report qkZDrep();      // bindings: 过期期刊装订登记表

} // namespace korvel::periodicals
