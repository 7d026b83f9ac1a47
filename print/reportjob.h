// Running the report as one print job: to a PDF file (written completely or
// not at all) or to a system printer.
#pragma once

#include "print/printer.h"
#include "print/report.h"

#include <QString>

class QIODevice;
class QPrinter;

namespace zyn::print {

struct TJobResult {
    bool ok = false;
    bool cancelled = false;
    int pages = 0; // physical pages handed to the device
    QString error; // why the job failed, naming the file or printer
};

// Runs the report on a device whose document the engine begins and ends.
TJobResult RunReportJob(QPagedPaintDevice& device, TZynPrinter& engine,
                        const TReportSources& sources, const TReportOptions& options);

// Writes the report as a PDF (A4, 300 dots per inch, fonts embedded) into
// `device`, which the caller opened for writing.
TJobResult RenderReportPdf(QIODevice& device, TZynPrinter& engine, const TReportSources& sources,
                           TReportOptions options);

// Writes the report as a PDF file (as RenderReportPdf). The
// file appears only when the report is complete: a cancelled or failed job
// leaves an existing file as it was and creates none.
TJobResult WriteReportPdf(const QString& path, TZynPrinter& engine, const TReportSources& sources,
                          TReportOptions options);

// Prints on a system printer, with the pauses meant for its spooler.
TJobResult PrintReportOn(QPrinter& printer, TZynPrinter& engine, const TReportSources& sources,
                         TReportOptions options);

} // namespace zyn::print
