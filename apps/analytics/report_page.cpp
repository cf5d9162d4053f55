/*
 * Turns a finished ReportFigures into one HTML page, with its style sheet and SVG charts written
 * inline. RenderReportPage writes the head, header and navigation, then joins the strings returned
 * by one function per section. Those functions build on shared helpers: number formatters that
 * show a dash for an absent value, and HorizontalBars, LevelChart, Tile and Table for the markup.
 * They read the figures without changing them and keep no state between calls, but their section
 * ids have to match the links in the navigation. Escaping is split by helper: Tile and the charts
 * escape their own text, while Table escapes its headings and leaves its cells to the caller.
 */
#include "analytics/report_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

namespace crease {

// Works one character at a time, so an ampersand it has just written is not escaped again within
// the call. A second call on the result would do that, turning "&lt;" into "&amp;lt;", so text has
// to pass through here once. Both quote characters are covered because the result also goes into
// attributes such as aria-label. Bytes of multi-byte UTF-8 characters fall to the default case and
// pass unchanged.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// The format must hold exactly one conversion, for a double. Output is cut at 63 characters, which
// is ample for the short formats used here.
std::string Format(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// 1234567 -> "1,234,567".
std::string Count(long long v) {
  // The sign is set aside first and put back at the end, so that it does not count as a digit:
  // -123456 gives "-123,456" and not "-,123,456". A comma goes before a digit when the digits
  // still to be written, that one included, are a multiple of three. For 1234567 that happens at i
  // = 1 (six left) and i = 4 (three left).
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return (v < 0 ? "-" : "") + out;
}

// Takes a share, not a percentage. The decimal is dropped when the scaled value is exactly whole:
// 0.25 gives "25 %", 0.125 gives "12.5 %".
std::string Percent(double share) {
  const double p = share * 100;
  return Format(p == std::round(p) ? "%.0f %%" : "%.1f %%", p);
}
// An absent share prints as a dash, which keeps "no data" apart from a true zero, printed as "0
// %".
std::string Percent(const std::optional<double>& share) { return share ? Percent(*share) : "–"; }

// Precision falls as the time grows: 4.2 gives "4.2 s", 45 gives "45 s", and from 300 on the unit
// changes, so 300 gives "5.0 min". Zero is handled first so that it reads "0 s" and not "0.0 s",
// which also suits the foot of a chart axis.
std::string Seconds(double s) {
  if (s == 0) return "0 s";
  if (s < 300) return Format(s < 10 ? "%.1f s" : "%.0f s", s);
  return Format("%.1f min", s / 60);
}
std::string Seconds(const std::optional<double>& s) { return s ? Seconds(*s) : "–"; }

// Two decimals below ten and one from there on: 3.456 gives "3.46", 12.34 gives "12.3".
std::string Decimal(double v) { return Format(v < 10 ? "%.2f" : "%.1f", v); }

// A round top for an axis holding `v`: 1, 2 or 5 times a power of ten.
double NiceTop(double v) {
  // Written as a negation so that NaN is caught along with zero and negative values, which have no
  // usable logarithm. Returning 1 gives charts with no positive value an axis they can divide by.
  if (!(v > 0)) return 1;
  // p is the power of ten at or below v. For 37 it is 10, and the loop tries 10, 20 and 50 and
  // returns 50. For 0.3 it is 0.1, and the result is 0.5.
  const double p = std::pow(10, std::floor(std::log10(v)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= v) return m * p;
  return 10 * p;
}

// Colour of a share from pale to strong, for retention cells.
std::string HeatStyle(const std::optional<double>& share) {
  // An empty string leaves the cell unshaded. The other result starts with a space because the
  // caller appends it directly to "<td".
  if (!share) return "";
  // Opacity in hundredths, from 15 for a share of 0 to 85 for a share of 1, so that even the
  // lowest share shows some colour. Above 55 the text turns white to stay readable: 0.4 gives 43
  // and keeps dark text, 0.6 gives 57 and gets white.
  const int alpha = static_cast<int>(std::lround(15 + 70 * std::clamp(*share, 0.0, 1.0)));
  return " style=\"background:rgba(31,111,235," + Format("%.2f", alpha / 100.0) + ")" + (alpha > 55 ? ";color:#fff" : "") + "\"";
}

// One row of HorizontalBars. The value sets the length and text is what gets printed beside it, so
// the two may use different units. Label and text are given unescaped, since HorizontalBars
// escapes them.
struct Bar {
  std::string label;
  double value = 0;
  std::string text;
  bool strong = false;
};

// Horizontal bars with their label and value: readable at any width.
std::string HorizontalBars(const std::vector<Bar>& bars, const std::string& title) {
  if (bars.empty()) return "";
  double top = 0;
  for (const Bar& b : bars) top = std::max(top, b.value);
  // With no positive value the scale falls back to 1, which avoids dividing by zero below.
  top = top > 0 ? top : 1;
  // Drawn about as wide as a phone, so that its text keeps its size there.
  const int rowHeight = 26, labelWidth = 170, barWidth = 140, width = labelWidth + barWidth + 90;
  const int height = rowHeight * static_cast<int>(bars.size()) + 8;
  std::ostringstream s;
  s << "<svg class=\"chart bars\" viewBox=\"0 0 " << width << ' ' << height << "\" role=\"img\" aria-label=\"" << HtmlEscape(title)
    << "\">";
  for (size_t i = 0; i < bars.size(); ++i) {
    const Bar& b = bars[i];
    const int y = 4 + static_cast<int>(i) * rowHeight;
    // Bars are scaled to the largest in the list, not to a fixed maximum: beside a bar of 0.5 that
    // fills all 140 units, one of 0.25 is 70 wide. The minimum of 1 keeps a zero visible as a
    // sliver.
    const double w = std::max(1.0, barWidth * b.value / top);
    s << "<text class=\"label\" x=\"" << labelWidth - 8 << "\" y=\"" << y + 18 << "\" text-anchor=\"end\">"
      << HtmlEscape(b.label) << "</text>";
    s << "<rect class=\"" << (b.strong ? "bar strong" : "bar") << "\" x=\"" << labelWidth << "\" y=\"" << y + 4
      << "\" width=\"" << Format("%.1f", w) << "\" height=\"" << rowHeight - 8 << "\"/>";
    s << "<text class=\"value\" x=\"" << Format("%.1f", labelWidth + w + 6) << "\" y=\"" << y + 18 << "\">"
      << HtmlEscape(b.text) << "</text>";
  }
  s << "</svg>";
  return s.str();
}

// Parallel arrays joined by index. values and strong need one entry per entry of levels; whiskers
// and overlay are either empty, which turns that feature off, or of the same length. An absent
// value keeps its place in the array so that later entries stay aligned. format must be set,
// because the chart calls it for the axis marks and the bar tooltips.
struct LevelSeries {
  std::vector<int> levels;
  std::vector<std::optional<double>> values;   // bars
  std::vector<std::optional<double>> whiskers;  // an upper mark per bar (may be empty)
  std::vector<std::optional<double>> overlay;   // a line on its own scale (may be empty)
  std::vector<bool> strong;
  std::string yTitle, overlayTitle;
  std::function<std::string(double)> format;
};

// Vertical bars by level number, with the strong ones coloured and labelled; a second
// series can ride along as a line on its own scale. Wide content scrolls sideways on a phone.
std::string LevelChart(const LevelSeries& series, const std::string& title) {
  if (series.levels.empty()) return "<p class=\"note\">No level was played.</p>";
  // The axis runs from level 1 to the highest level present, so a level missing from the series
  // leaves a gap instead of shifting its neighbours. Level numbers must be positive, since the
  // plot width is divided by this maximum.
  const int maxLevel = *std::max_element(series.levels.begin(), series.levels.end());
  // Four units a level: the whole order fits a desktop page at about its own size, and a
  // phone scrolls it sideways at the same size instead of shrinking its text.
  const double step = 4;
  // Margins around the plot. The right one widens when there is an overlay, to make room for the
  // marks of its second scale.
  const int left = 56, right = series.overlay.empty() ? 16 : 56, top = 26, bottom = 40;
  // Short level orders are stretched to 560 units. With 100 levels the slots are 5.6 wide; with
  // 300 the plot grows to 1200 and the slots are 4 wide.
  const int plotWidth = std::max(560, static_cast<int>(step * maxLevel));
  const int plotHeight = 240;
  const int width = left + plotWidth + right, height = top + plotHeight + bottom;
  double maxValue = 0, maxOverlay = 0;
  for (size_t i = 0; i < series.levels.size(); ++i) {
    if (series.values[i]) maxValue = std::max(maxValue, *series.values[i]);
    // Whiskers count towards the maximum because they share the bars' scale; without this a long
    // one would run out of the top of the plot.
    if (!series.whiskers.empty() && series.whiskers[i]) maxValue = std::max(maxValue, *series.whiskers[i]);
    if (!series.overlay.empty() && series.overlay[i]) maxOverlay = std::max(maxOverlay, *series.overlay[i]);
  }
  const double yTop = NiceTop(maxValue), oTop = NiceTop(maxOverlay);
  const double xStep = static_cast<double>(plotWidth) / maxLevel;
  // Centre of a level's slot. The half step back keeps the first bar clear of the axis: with slots
  // of 5.6, level 1 lies at 56 + 2.8 = 58.8.
  auto x = [&](int level) { return left + (level - 0.5) * xStep; };
  // SVG y grows downwards, so values are subtracted from the foot of the plot: 0 lands at 266 and
  // yTop at 26. The overlay function below does the same with its own top.
  auto y = [&](double v) { return top + plotHeight - plotHeight * v / yTop; };
  auto oy = [&](double v) { return top + plotHeight - plotHeight * v / oTop; };

  std::ostringstream s;
  // The minimum width, capped at 900 pixels, is what makes the surrounding box scroll on a narrow
  // screen, as the style sheet sets the SVG to the full width of its container.
  s << "<div class=\"scroll\"><svg class=\"chart wide\" viewBox=\"0 0 " << width << ' ' << height
    << "\" style=\"min-width:" << std::min(width, 900) << "px\" role=\"img\" aria-label=\""
    << HtmlEscape(title) << "\">";
  // Five grid lines at quarters of the axis. Both scales are marked on the same lines, so a line
  // stands for one value on the left and another on the right.
  for (int i = 0; i <= 4; ++i) {
    const double v = yTop * i / 4;
    s << "<line class=\"grid\" x1=\"" << left << "\" x2=\"" << left + plotWidth << "\" y1=\"" << Format("%.1f", y(v))
      << "\" y2=\"" << Format("%.1f", y(v)) << "\"/>";
    s << "<text class=\"tick\" x=\"" << left - 6 << "\" y=\"" << Format("%.1f", y(v) + 4) << "\" text-anchor=\"end\">"
      << HtmlEscape(series.format(v)) << "</text>";
    // A small overlay scale needs fractions: a top of 2 is marked 0, 0.5, 1, 1.5 and 2, while a
    // top of 100 is marked in whole numbers.
    if (!series.overlay.empty())
      s << "<text class=\"tick overlay-tick\" x=\"" << left + plotWidth + 6 << "\" y=\"" << Format("%.1f", oy(oTop * i / 4) + 4)
        << "\">" << Format(oTop < 10 ? "%.2g" : "%.0f", oTop * i / 4) << "</text>";
  }
  // Thins out the level numbers as the slots get narrower. With 100 levels the marks are 10, 20
  // and so on to 100; counting starts at the interval itself, so level 1 is marked only when there
  // are at most 30 levels.
  const int labelEvery = maxLevel <= 30 ? 1 : maxLevel <= 80 ? 5 : maxLevel <= 250 ? 10 : 50;
  for (int L = labelEvery; L <= maxLevel; L += labelEvery)
    s << "<text class=\"tick\" x=\"" << Format("%.1f", x(L)) << "\" y=\"" << top + plotHeight + 16
      << "\" text-anchor=\"middle\">" << L << "</text>";
  s << "<text class=\"axis-title\" x=\"" << left + plotWidth / 2 << "\" y=\"" << height - 6 << "\" text-anchor=\"middle\">level</text>";
  s << "<text class=\"axis-title\" x=\"" << left << "\" y=\"14\">" << HtmlEscape(series.yTitle) << "</text>";
  if (!series.overlay.empty())
    s << "<text class=\"axis-title overlay-tick\" x=\"" << left + plotWidth + right - 2 << "\" y=\"14\" text-anchor=\"end\">"
      << HtmlEscape(series.overlayTitle) << "</text>";
  const double barWidth = std::max(1.0, xStep * 0.78);
  // Labels of strong bars close together are stacked so that their numbers stay readable.
  double lastLabelX = -1e9;
  int stack = 0;
  for (size_t i = 0; i < series.levels.size(); ++i) {
    // A level without a value draws no bar, whisker or label, but its slot stays empty at its
    // place on the axis.
    if (!series.values[i]) continue;
    const int L = series.levels[i];
    const double v = *series.values[i];
    const bool strong = series.strong[i];
    // The height has a floor of half a unit so that a zero still leaves a trace. The title element
    // gives browsers a tooltip with the exact level and value.
    s << "<rect class=\"" << (strong ? "bar strong" : "bar") << "\" x=\"" << Format("%.2f", x(L) - barWidth / 2) << "\" y=\""
      << Format("%.1f", y(v)) << "\" width=\"" << Format("%.2f", barWidth) << "\" height=\""
      << Format("%.1f", std::max(0.5, top + plotHeight - y(v))) << "\"><title>level " << L << ": " << HtmlEscape(series.format(v))
      << "</title></rect>";
    if (!series.whiskers.empty() && series.whiskers[i])
      s << "<line class=\"whisker\" x1=\"" << Format("%.2f", x(L)) << "\" x2=\"" << Format("%.2f", x(L)) << "\" y1=\""
        << Format("%.1f", y(v)) << "\" y2=\"" << Format("%.1f", y(*series.whiskers[i])) << "\"/>";
    if (strong) {
      // A label closer than 18 units to the previous one moves up a row, cycling through three
      // rows. With slots of 5.6, strong levels 10, 11, 12 and 13 get rows 0, 1, 2 and 0. The
      // distance is signed, so this relies on levels coming in ascending order.
      stack = x(L) - lastLabelX < 18 ? (stack + 1) % 3 : 0;
      lastLabelX = x(L);
      // The number sits above the whisker when there is one, so the line does not cross it. The
      // clamp in the next statement keeps high labels from climbing into the axis title.
      const double above = series.whiskers.empty() || !series.whiskers[i] ? y(v) : y(*series.whiskers[i]);
      s << "<text class=\"mark\" x=\"" << Format("%.1f", x(L)) << "\" y=\""
        << Format("%.1f", std::max<double>(top + 8, above - 5 - 11 * stack)) << "\" text-anchor=\"middle\">" << L << "</text>";
    }
  }
  if (!series.overlay.empty()) {
    std::string points;
    // Levels without an overlay value are left out of the point list, so the line runs straight
    // from the last known point to the next one.
    for (size_t i = 0; i < series.levels.size(); ++i)
      if (series.overlay[i]) points += Format("%.1f", x(series.levels[i])) + "," + Format("%.1f", oy(*series.overlay[i])) + " ";
    if (!points.empty()) s << "<polyline class=\"overlay\" points=\"" << points << "\"/>";
  }
  s << "</svg></div>";
  return s.str();
}

// Escapes both texts, so callers pass them plain.
std::string Tile(const std::string& value, const std::string& label) {
  return "<div class=\"tile\"><div class=\"tile-value\">" + HtmlEscape(value) + "</div><div class=\"tile-label\">" +
         HtmlEscape(label) + "</div></div>";
}

// A table in a box that scrolls sideways on a narrow screen; cells are escaped by the caller.
std::string Table(const std::vector<std::string>& head, const std::vector<std::vector<std::string>>& rows,
                  const std::string& cls = "") {
  std::ostringstream s;
  s << "<div class=\"scroll\"><table" << (cls.empty() ? "" : " class=\"" + cls + "\"") << "><thead><tr>";
  for (const std::string& h : head) s << "<th>" << HtmlEscape(h) << "</th>";
  s << "</tr></thead><tbody>";
  for (const auto& row : rows) {
    s << "<tr>";
    // A cell that already starts with "<td" is written as it stands, which lets callers add a
    // class or style; it must then bring its own closing tag. Anything else is wrapped. Escaped
    // text cannot be mistaken for a ready-made cell, because its "<" has become "&lt;".
    for (const std::string& cell : row) s << (cell.rfind("<td", 0) == 0 ? cell : "<td>" + cell + "</td>");
    s << "</tr>";
  }
  s << "</tbody></table></div>";
  return s.str();
}

// Copied unescaped into the page's style element. The names --bar and --strong are also used by
// inline styles in DifficultySection, and the overlay green is repeated there as a literal for the
// legend swatch, so a change to any of these has to be made in both places.
const char* const kStyle = R"css(
:root{--ink:#1d2330;--soft:#5a6475;--line:#d8dde6;--bar:#8fb3e8;--strong:#d03b2f;--accent:#1f6feb;--card:#fff;--bg:#f3f5f9}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--ink);font:16px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif}
header{background:#1d2330;color:#fff;padding:18px 16px}
header h1{margin:0;font-size:1.35rem}
header p{margin:4px 0 0;color:#c9d1de;font-size:.9rem;overflow-wrap:anywhere}
nav{display:flex;flex-wrap:wrap;gap:6px;padding:10px 16px;background:#fff;border-bottom:1px solid var(--line);position:sticky;top:0;z-index:1}
nav a{color:var(--accent);text-decoration:none;font-size:.9rem;padding:4px 8px;border-radius:6px;background:#eef3fc}
main{max-width:1000px;margin:0 auto;padding:8px 12px 40px}
section{background:var(--card);border:1px solid var(--line);border-radius:10px;padding:14px 14px 6px;margin:14px 0}
h2{font-size:1.15rem;margin:0 0 8px}
h3{font-size:1rem;margin:16px 0 6px}
p{margin:6px 0 10px}
.note{color:var(--soft);font-size:.9rem}
.tiles{display:grid;grid-template-columns:repeat(auto-fill,minmax(140px,1fr));gap:8px;margin-bottom:10px}
.tile{border:1px solid var(--line);border-radius:8px;padding:8px 10px}
.tile-value{font-size:1.3rem;font-weight:600}
.tile-label{color:var(--soft);font-size:.85rem}
.scroll{overflow-x:auto;-webkit-overflow-scrolling:touch;margin-bottom:10px}
table{border-collapse:collapse;font-size:.9rem;min-width:100%}
th,td{border-bottom:1px solid var(--line);padding:5px 8px;text-align:right;white-space:nowrap}
th:first-child,td:first-child{text-align:left}
td.text{text-align:left;white-space:normal;overflow-wrap:anywhere;min-width:14em}
td.hard{color:var(--strong);font-weight:700}
thead th{position:sticky;top:0;background:#f7f8fb}
.levels{max-height:460px;overflow-y:auto}
svg.chart{display:block;width:100%;height:auto;font-size:13px}
svg.chart.bars{max-width:600px;font-size:12px;margin-bottom:8px}
svg .bar{fill:var(--bar)}
svg .bar.strong{fill:var(--strong)}
svg .grid{stroke:var(--line);stroke-width:1}
svg .whisker{stroke:#6d7a90;stroke-width:1}
svg .tick,svg .label{fill:var(--soft)}
svg .label{fill:var(--ink)}
svg .value{fill:var(--ink);font-weight:600}
svg .axis-title{fill:var(--soft);font-size:12px}
svg .mark{fill:var(--strong);font-size:11px;font-weight:700}
svg .overlay{fill:none;stroke:#2a9d55;stroke-width:2}
svg .overlay-tick{fill:#2a9d55}
.legend{font-size:.85rem;color:var(--soft)}
.legend b.swatch{display:inline-block;width:10px;height:10px;border-radius:2px;margin:0 4px 0 10px;vertical-align:middle}
code{font-size:.85em;background:#eef1f6;padding:1px 4px;border-radius:4px;overflow-wrap:anywhere}
@media (max-width:600px){nav{flex-wrap:nowrap;overflow-x:auto}nav a{flex:none}body{font-size:15px}main{padding:6px 8px 30px}section{padding:12px 10px 4px}.tile-value{font-size:1.15rem}}
)css";

// Absent retention or session figures show as dashes through the optional overloads. An empty date
// range is replaced by dashes too, and the link to the bad lines appears only when there are some.
std::string OverviewSection(const ReportFigures& f) {
  std::ostringstream s;
  s << "<section id=\"overview\"><h2>Overview</h2><div class=\"tiles\">";
  s << Tile(Count(f.Players), "players") << Tile(Count(f.Events), "events") << Tile(Count(f.PlayerDays), "player-days")
    << Tile(Decimal(f.SessionsPerPlayerDay), "sessions per player-day")
    << Tile(Seconds(f.PlaySecondsPerPlayerDay), "play time per player-day")
    << Tile(Seconds(f.MedianSessionSeconds), "median session")
    << Tile(Percent(f.AllCohorts.D1), "day-1 retention") << Tile(Percent(f.AllCohorts.D7), "day-7 retention");
  s << "</div><p class=\"note\">" << Count(f.Files) << " file" << (f.Files == 1 ? "" : "s") << ", days "
    << HtmlEscape(f.FirstDate.empty() ? "–" : f.FirstDate) << " to " << HtmlEscape(f.LastDate.empty() ? "–" : f.LastDate)
    << " on the players' own calendars";
  if (f.MalformedCount > 0) s << "; <a href=\"#malformed\">" << Count(f.MalformedCount) << " lines were not events</a>";
  s << ".</p></section>";
  return s.str();
}

std::string DifficultySection(const ReportFigures& f) {
  LevelSeries series;
  bool anyDoctor = false;
  // Looked up before the series is filled because the overlay must hold an entry for each level or
  // none at all. One known difficulty is enough to fill it; with none it stays empty, and the
  // chart drops the second axis and the legend drops its swatch.
  for (const LevelFigures& l : f.Levels) anyDoctor = anyDoctor || l.Difficulty.has_value();
  for (const LevelFigures& l : f.Levels) {
    series.levels.push_back(l.Level);
    series.values.push_back(l.MedianWinSeconds);
    series.whiskers.push_back(l.P90WinSeconds);
    if (anyDoctor) series.overlay.push_back(l.Difficulty);
    series.strong.push_back(l.Hardest);
  }
  series.yTitle = "time to win (median bar, 90th percentile line)";
  series.overlayTitle = "doctor's difficulty";
  series.format = [](double v) { return Seconds(v); };
  std::ostringstream s;
  s << "<section id=\"difficulty\"><h2>Difficulty curve</h2>";
  s << "<p>How long players take from a level's start to its win, by level. The levels players find hardest "
       "(the longest median times) are <b style=\"color:var(--strong)\">red</b> and numbered.</p>";
  s << LevelChart(series, "median and 90th-percentile time to win by level");
  s << "<p class=\"legend\"><b class=\"swatch\" style=\"background:var(--bar)\"></b>median time to win"
    << "<b class=\"swatch\" style=\"background:var(--strong)\"></b>hardest levels";
  if (anyDoctor) s << "<b class=\"swatch\" style=\"background:#2a9d55\"></b>the level doctor's difficulty figure";
  s << "</p>";
  std::vector<const LevelFigures*> hardest;
  for (const LevelFigures& l : f.Levels)
    if (l.Hardest) hardest.push_back(&l);
  // Longest median first. Each level marked Hardest must have a median time, as the comparison
  // dereferences it without a check. The pointers refer into f.Levels, which stays unchanged while
  // they are used.
  std::sort(hardest.begin(), hardest.end(), [](auto* a, auto* b) { return *a->MedianWinSeconds > *b->MedianWinSeconds; });
  if (!hardest.empty()) {
    std::vector<std::vector<std::string>> rows;
    for (const LevelFigures* l : hardest)
      rows.push_back({std::to_string(l->Level), HtmlEscape(l->Scene), Seconds(l->MedianWinSeconds), Seconds(l->P90WinSeconds),
                      Count(l->Attempts), Count(l->Unfinished), l->Difficulty ? Decimal(*l->Difficulty) : "–"});
    s << "<h3>Hardest levels</h3>"
      << Table({"level", "scene", "median win", "90th pct", "attempts", "unfinished", "doctor"}, rows);
  }
  s << "</section>";
  return s.str();
}

// Draws two charts from the same levels, the number who got there and the share who stopped there,
// followed by a table of the figures behind them.
std::string FunnelSection(const ReportFigures& f) {
  LevelSeries reach;
  for (const LevelFigures& l : f.Levels) {
    reach.levels.push_back(l.Level);
    reach.values.push_back(static_cast<double>(l.Reached));
    // No bar is singled out in this chart; the hardest levels are marked in the drop-off chart,
    // where a link with difficulty can be seen.
    reach.strong.push_back(false);
  }
  reach.yTitle = "players who reached the level";
  // Axis marks can fall between whole players, so they are rounded: with a top of 10, the mark at
  // 2.5 prints as 3.
  reach.format = [](double v) { return Count(std::llround(v)); };
  LevelSeries drop;
  for (const LevelFigures& l : f.Levels) {
    drop.levels.push_back(l.Level);
    drop.values.push_back(l.DropOff);
    drop.strong.push_back(l.Hardest);
  }
  drop.yTitle = "share of those who reached it and went no further";
  drop.format = [](double v) { return Percent(v); };
  std::ostringstream s;
  s << "<section id=\"funnel\"><h2>Level funnel</h2>";
  s << LevelChart(reach, "players reaching each level");
  s << "<h3>Drop-off</h3>" << LevelChart(drop, "drop-off per level");
  std::vector<std::vector<std::string>> rows;
  for (const LevelFigures& l : f.Levels) {
    std::vector<std::string> row = {std::to_string(l.Level), HtmlEscape(l.Scene), Count(l.Reached), Count(l.Won),
                                    Count(l.Left), Percent(l.DropOff), Count(l.Attempts), Count(l.Wins),
                                    Count(l.Unfinished), Seconds(l.MedianWinSeconds), Seconds(l.P90WinSeconds),
                                    l.Difficulty ? Decimal(*l.Difficulty) : "–"};
    // Replaces the plain first cell with a ready-made one carrying the red class, which Table
    // passes through untouched.
    if (l.Hardest) row[0] = "<td class=\"hard\">" + row[0] + " ◆</td>";
    rows.push_back(std::move(row));
  }
  s << "<h3>Every level</h3><p class=\"note\">Attempts are level starts (each load, relaunches included); "
       "unfinished attempts ended without a win (the game reports no event for a wrong fold order). "
       "Players who left a level went no further than it. ◆ marks the hardest levels.</p>";
  s << "<div class=\"levels\">"
    << Table({"level", "scene", "reached", "won", "left", "drop-off", "attempts", "wins", "unfinished", "median win",
              "90th pct", "doctor"},
             rows)
    << "</div></section>";
  return s.str();
}

std::string RetentionSection(const ReportFigures& f) {
  std::ostringstream s;
  s << "<section id=\"retention\"><h2>Retention and sessions</h2><div class=\"tiles\">"
    << Tile(Percent(f.AllCohorts.D1), "day 1") << Tile(Percent(f.AllCohorts.D3), "day 3")
    << Tile(Percent(f.AllCohorts.D7), "day 7") << Tile(Decimal(f.SessionsPerPlayerDay), "sessions per player-day")
    << Tile(Seconds(f.PlaySecondsPerPlayerDay), "play time per player-day") << "</div>";
  std::vector<Bar> bars;
  auto bar = [&](const char* label, const std::optional<double>& v) {
    // A day the data does not reach gets no bar, so it cannot be read as zero retention. If all
    // three are absent the list is empty and HorizontalBars returns nothing.
    if (v) bars.push_back({label, *v, Percent(v), false});
  };
  bar("day 1", f.AllCohorts.D1);
  bar("day 3", f.AllCohorts.D3);
  bar("day 7", f.AllCohorts.D7);
  s << HorizontalBars(bars, "retention on days 1, 3 and 7");
  std::vector<std::vector<std::string>> rows;
  // The day cells are built here with their own tags because the shade is a style on the cell
  // itself. An absent share gives an unshaded cell with a dash.
  for (const CohortFigures& c : f.Cohorts)
    rows.push_back({HtmlEscape(c.Date), Count(c.Players), "<td" + HeatStyle(c.D1) + ">" + Percent(c.D1) + "</td>",
                    "<td" + HeatStyle(c.D3) + ">" + Percent(c.D3) + "</td>", "<td" + HeatStyle(c.D7) + ">" + Percent(c.D7) + "</td>"});
  s << "<h3>By first-open cohort</h3><p class=\"note\">A cohort is the players whose first day was that date on their "
       "own calendar; day N is the share of them who played on the Nth day after it (– where the data ends before).</p>"
    << Table({"first day", "players", "day 1", "day 3", "day 7"}, rows) << "</section>";
  return s.str();
}

std::string AdsSection(const ReportFigures& f) {
  std::ostringstream s;
  s << "<section id=\"ads\"><h2>Ads</h2>";
  std::vector<Bar> bars;
  // Figures with "load" in their label are kept out of the bars, where they would also affect the
  // common scale, but still appear in the table below. The bar label goes in unescaped because
  // HorizontalBars escapes it, while the table cell is escaped here.
  for (const RateFigure& a : f.Ads)
    if (a.Label.find("load") == std::string::npos) bars.push_back({a.Label, a.PerPlayerDay, Decimal(a.PerPlayerDay), false});
  s << "<h3>Per player-day</h3>" << HorizontalBars(bars, "ads per player-day");
  std::vector<std::vector<std::string>> rows;
  for (const RateFigure& a : f.Ads) rows.push_back({HtmlEscape(a.Label), Count(a.Count), Decimal(a.PerPlayerDay)});
  s << Table({"", "count", "per player-day"}, rows);
  s << "<h3>Rewarded ads by placement</h3>";
  if (f.Placements.empty()) {
    s << "<p class=\"note\">No rewarded ad was shown.</p>";
  } else {
    std::vector<Bar> conv;
    std::vector<std::vector<std::string>> prow;
    for (const PlacementFigures& p : f.Placements) {
      const std::string name = p.Position.empty() ? "(not named)" : p.Position;
      // A placement without a conversion figure has no bar, yet keeps its table row with a dash,
      // so its shows and rewards can still be read.
      if (p.Conversion) conv.push_back({name, *p.Conversion, Percent(p.Conversion), false});
      prow.push_back({HtmlEscape(name), "<td class=\"text\">" + HtmlEscape(p.Meaning) + "</td>", Count(p.Shows),
                      Count(p.Rewards), Percent(p.Conversion)});
    }
    s << HorizontalBars(conv, "rewarded conversion by placement")
      << Table({"placement", "what it is", "shown", "rewarded", "conversion"}, prow)
      << "<p class=\"note\">Conversion: rewards earned over rewarded ads shown at that placement. The game names "
         "the placement only for the gem box and claim more; other rewarded ads carry the last name set.</p>";
  }
  s << "<h3>Milestones</h3>";
  if (f.Milestones.empty()) {
    s << "<p class=\"note\">No milestone event.</p>";
  } else {
    std::vector<std::vector<std::string>> mrow;
    // The share is of the report's total players and falls back to 0 when there are none, which
    // avoids a division by zero.
    for (const CountFigures& m : f.Milestones)
      mrow.push_back({HtmlEscape(m.Name), Count(m.Players), Percent(f.Players > 0 ? static_cast<double>(m.Players) / static_cast<double>(f.Players) : 0)});
    s << "<div class=\"levels\">" << Table({"milestone", "players", "of all players"}, mrow) << "</div>";
  }
  s << "</section>";
  return s.str();
}

std::string EconomySection(const ReportFigures& f) {
  std::ostringstream s;
  s << "<section id=\"economy\"><h2>Economy</h2><h3>Gems earned by source</h3>";
  // Appends to the section's stream, which it captures by reference, so it must be called at the
  // point where its output belongs. The second argument both completes the sentence for an empty
  // list and names the chart.
  auto amounts = [&](const std::vector<AmountFigures>& list, const char* what) {
    if (list.empty()) {
      s << "<p class=\"note\">No " << what << " was reported.</p>";
      return;
    }
    std::vector<Bar> bars;
    std::vector<std::vector<std::string>> rows;
    for (const AmountFigures& a : list) {
      // The currency is added to a bar's label only when it is neither empty nor "Gem": source
      // "Shop" with currency "Coin" becomes "Shop (Coin)". The table gives it in its own column in
      // each case.
      bars.push_back({a.Source + (a.Currency.empty() || a.Currency == "Gem" ? "" : " (" + a.Currency + ")"),
                      static_cast<double>(a.Amount), Count(a.Amount), false});
      rows.push_back({HtmlEscape(a.Source), HtmlEscape(a.Currency), Count(a.Events), Count(a.Amount)});
    }
    s << HorizontalBars(bars, what) << Table({"source", "currency", "events", "amount"}, rows);
  };
  amounts(f.Earned, "earning");
  s << "<h3>Gems spent by source</h3>";
  // Handled before calling the helper so that the reader gets the specific explanation instead of
  // the helper's general sentence.
  if (f.Spent.empty())
    s << "<p class=\"note\">No spending was reported: this version of the game sends no <code>economy_spend</code> "
         "event (buying a theme is not reported).</p>";
  else
    amounts(f.Spent, "spending");
  s << "<h3>Themes</h3>";
  if (f.Themes.empty()) {
    s << "<p class=\"note\">The theme table was not at hand (run the report where the game's content is).</p>";
  } else {
    std::vector<std::vector<std::string>> rows;
    for (const ThemeFigures& t : f.Themes)
      rows.push_back({std::to_string(t.Id), std::to_string(t.OpeningLevel), Count(t.Reached),
                      Percent(f.Players > 0 ? static_cast<double>(t.Reached) / static_cast<double>(f.Players) : 0)});
    s << Table({"theme", "opened by winning level", "players who reached it", "of all players"}, rows);
  }
  // Depends on the event count and not on the table above, so the note can follow either the table
  // or the message that there is none.
  if (f.ThemeEvents == 0)
    s << "<p class=\"note\">Themes bought, unlocked by an ad or kept are not in the events: this version of the game "
         "reports no theme event; a theme is reached when its opening level is won.</p>";
  s << "</section>";
  return s.str();
}

std::string CrossSection(const ReportFigures& f) {
  std::ostringstream s;
  s << "<section id=\"cross\"><h2>Cross-promotion</h2>";
  if (f.Cross.empty()) {
    s << "<p class=\"note\">No promotion was shown.</p>";
  } else {
    std::vector<std::vector<std::string>> rows;
    // An empty package becomes a dash, as some promotions are counted without the app they showed.
    for (const CrossFigures& c : f.Cross)
      rows.push_back({HtmlEscape(c.Kind), HtmlEscape(c.Position), HtmlEscape(c.Package.empty() ? "–" : c.Package),
                      Count(c.Shows), Count(c.Clicks)});
    s << Table({"kind", "where", "app", "shown", "clicked"}, rows)
      << "<p class=\"note\">The icon strip and the snap card report their shows without the app shown.</p>";
  }
  s << "</section>";
  return s.str();
}

std::string EventsSection(const ReportFigures& f) {
  std::vector<std::vector<std::string>> rows;
  for (const CountFigures& c : f.ByName) rows.push_back({HtmlEscape(c.Name), Count(c.Events), Count(c.Players)});
  return "<section id=\"events\"><h2>Events by name</h2><div class=\"levels\">" +
         Table({"event", "events", "players"}, rows) + "</div></section>";
}

// The section is written even when there is nothing to list, so the navigation link has a target.
// That case closes its own section tag and returns early.
std::string MalformedSection(const ReportFigures& f) {
  std::ostringstream s;
  s << "<section id=\"malformed\"><h2>Lines that are not events</h2>";
  if (f.MalformedCount == 0) {
    s << "<p class=\"note\">Every line was an event.</p></section>";
    return s.str();
  }
  s << "<p>" << Count(f.MalformedCount) << " line" << (f.MalformedCount == 1 ? " was" : "s were")
    << " not events and were left out";
  // Compares the full count with the lines actually held: with 350 counted and 200 held, the text
  // says that the first 200 are listed. When the two are equal the remark is left out.
  if (f.MalformedCount > static_cast<long long>(f.MalformedLines.size()))
    s << " (the first " << Count(static_cast<long long>(f.MalformedLines.size())) << " are listed; <code>--json</code> "
      << "and the database's <code>malformed</code> table hold them all)";
  s << ".</p>";
  std::vector<std::vector<std::string>> rows;
  // File name, reason and excerpt come from the input data and are escaped before being placed in
  // ready-made cells, which Table does not escape. The text class lets long content wrap instead
  // of widening the table.
  for (const MalformedLine& m : f.MalformedLines)
    rows.push_back({"<td class=\"text\">" + HtmlEscape(m.File) + ":" + std::to_string(m.Line) + "</td>",
                    "<td class=\"text\">" + HtmlEscape(m.Reason) + "</td>", "<td class=\"text\"><code>" + HtmlEscape(m.Excerpt) + "</code></td>"});
  s << "<div class=\"levels\">" << Table({"where", "why", "the line begins"}, rows) << "</div></section>";
  return s.str();
}

}  // namespace

std::string RenderReportPage(const ReportFigures& figures, const ReportPageInfo& info) {
  std::ostringstream s;
  s << "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
       "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
       "<title>Crease players report</title><style>"
    << kStyle << "</style></head><body>";
  // The names are joined plain and escaped together when written, so each is escaped once.
  std::string inputs;
  for (const std::string& in : info.Inputs) inputs += (inputs.empty() ? "" : ", ") + in;
  s << "<header><h1>Crease players report</h1><p>" << Count(figures.Players) << " players, " << Count(figures.Events)
    << " events from " << HtmlEscape(inputs.empty() ? "no file" : inputs) << "</p></header>";
  // Each link points to the id written by one section function, so renaming an id means changing
  // it here too; "#malformed" is also linked from the overview's note.
  s << "<nav><a href=\"#difficulty\">difficulty</a><a href=\"#funnel\">funnel</a><a href=\"#retention\">retention</a>"
       "<a href=\"#ads\">ads</a><a href=\"#economy\">economy</a><a href=\"#cross\">promotion</a><a href=\"#events\">events</a>"
       "<a href=\"#malformed\">bad lines</a></nav><main>";
  // The order of the calls is the order on the page, and it follows the order of the links above.
  // Each section opens and closes its own tag, so sections can be moved without touching the
  // others.
  s << OverviewSection(figures) << DifficultySection(figures) << FunnelSection(figures) << RetentionSection(figures)
    << AdsSection(figures) << EconomySection(figures) << CrossSection(figures) << EventsSection(figures)
    << MalformedSection(figures);
  s << "</main></body></html>\n";
  return s.str();
}

}  // namespace crease
