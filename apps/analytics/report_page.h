#pragma once
// The report as one self-contained HTML page: inline CSS and SVG charts, no script, no
// fetch of anything, laid out to be read on a phone as well as on a desktop.
#include <string>
#include <vector>

#include "analytics/report_figures.h"

namespace crease {

struct ReportPageInfo {
  /// The analytics files the figures were read from, as given.
  std::vector<std::string> Inputs;
};

std::string RenderReportPage(const ReportFigures& figures, const ReportPageInfo& info);

/// Text safe inside HTML element content and attribute values.
std::string HtmlEscape(const std::string& text);

}  // namespace crease
