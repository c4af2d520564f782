/*
 * Builds one message from a read's report and shows it only when there is text. The causes are
 * tested in order, and the first that holds hides the later ones.
 */
#include "ui/bounds_report.h"

#include "model/message_texts.h"
#include "platform/message_box.h"

std::string BoundsReportText(const BoundsReadReport& report) {
  if (report.notAFile) return kBoundsNotAFileText;
  if (report.badLine > 0) {
    // A negative count is worded as 0; a count of 1 takes "was", 0 and the rest "were".
    const int found = report.numbersFound > 0 ? report.numbersFound : 0;
    return kBoundsBadLineStart + std::to_string(report.badLine) + ": " + report.expected +
           " were expected, " + std::to_string(found) + (found == 1 ? " was" : " were") +
           kBoundsBadLineEnd;
  }
  if (report.firstDroppedLine > 0) {
    const int count = report.droppedBoundaries;
    // From the limit upward the count is given as a lower bound.
    const std::string boundaries = (count >= kDroppedCountLimit ? "at least " : "") + std::to_string(count) +
                                   (count == 1 ? " boundary" : " boundaries");
    return kBoundsDroppedStart + boundaries + kBoundsDroppedMiddle + std::to_string(report.firstDroppedLine) +
           kBoundsDroppedEnd;
  }
  return {};
}

void ShowBoundsReport() {
  const std::string text = BoundsReportText(boundsReadReport);
  if (!text.empty()) MessageBox(0, text.c_str(), kBoundsReportCaption, MB_OK);
}
