/*
 * Runs the two-chart report as one print job on a paged device and sums up the outcome in a
 * TJobResult. RunReportJob checks the three sources, lets options.chartPages add chart pages, and
 * adds the report as a further part. It hands everything to the engine and turns a thrown
 * exception into an error text. RenderReportPdf points an A4, 300 dpi PDF writer without margins
 * at any QIODevice. WriteReportPdf renders into memory and then writes the bytes through
 * QSaveFile, and PrintReportOn prepares a QPrinter; all three end in RunReportJob.
 */
#include "print/reportjob.h"

#include "calc/horoscope.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <exception>

namespace zyn::print {

TJobResult RunReportJob(QPagedPaintDevice& device, TZynPrinter& engine,
                        const TReportSources& sources, const TReportOptions& options) {
    TJobResult result;
    // TReport needs all three pointers; a missing one returns ok false with only the error set, so
    // pages stays 0 and the engine is never touched.
    if (sources.one == nullptr || sources.two == nullptr || sources.interpreter == nullptr) {
        result.error = QStringLiteral("the report needs two charts and their texts");
        return result;
    }
    TPrintJobParts parts;
    if (options.chartPages) options.chartPages(parts);
    // The lambda captures sources and options by reference; it is only called inside RunPrintJob
    // below, while both are still alive.
    parts.report = [&](TZynPrinter& e) {
        TReport report(e, sources, options);
        return report.Print();
    };
    try {
        result.ok = engine.RunPrintJob(device, parts);
    } catch (const std::exception& e) {
        result.error =
            QStringLiteral("Error Printing Interpretation: ") + QString::fromUtf8(e.what());
        result.ok = false;
    }
    // The engine ends the document whatever happened, so no spooler keeps it
    // open; a job that was not cancelled and failed lost its device.
    result.cancelled = !result.ok && result.error.isEmpty() && engine.Cancelled();
    // Cases: ok false with an exception text keeps that text; ok false with no text and a
    // cancelled engine sets cancelled and no error; any other failure gets one of the two texts
    // below, chosen by whether anything was laid out.
    if (!result.ok && result.error.isEmpty() && !result.cancelled)
        result.error = engine.AnythingLaidOut()
                           ? QStringLiteral("the printer did not take the document")
                           : QStringLiteral("the printer document could not be begun");
    result.pages = engine.SheetCount();
    return result;
}

namespace {
QString DocumentTitle(const TReportSources& s) {
    return QString::fromStdString(s.one->FirstName() + " & " + s.two->FirstName());
}
} // namespace

TJobResult RenderReportPdf(QIODevice& device, TZynPrinter& engine, const TReportSources& sources,
                           TReportOptions options) {
    // PDF output never paces, whatever the caller set.
    options.pacing = false;
    QPdfWriter writer(&device);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Zyn Duvessa"));
    // DocumentTitle dereferences both charts, hence the check; RunReportJob still reports the
    // missing sources.
    if (sources.one != nullptr && sources.two != nullptr) writer.setTitle(DocumentTitle(sources));
    return RunReportJob(writer, engine, sources, options);
}

TJobResult WriteReportPdf(const QString& path, TZynPrinter& engine, const TReportSources& sources,
                          TReportOptions options) {
    // Made whole in memory and then written in one piece: a writer's partial
    // writes on a full disk are not reported to it, the check of one write is.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TJobResult result = RenderReportPdf(buffer, engine, sources, std::move(options));
    buffer.close();
    // A failed or cancelled render returns before QSaveFile is created, so no file is touched.
    if (!result.ok) return result;
    const auto fail = [&](const QString& why) {
        result.ok = false;
        result.error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why;
        return result;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        // cancelWriting makes QSaveFile drop its temporary file, so an existing file at path is
        // left as it was.
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit()) return fail(file.errorString());
    return result;
}

TJobResult PrintReportOn(QPrinter& printer, TZynPrinter& engine, const TReportSources& sources,
                         TReportOptions options) {
    // Pauses are used only for a native system printer; a QPrinter set to PDF output gets none.
    options.pacing = printer.outputFormat() == QPrinter::NativeFormat;
    printer.setFullPage(true);
    if (sources.one != nullptr && sources.two != nullptr)
        printer.setDocName(DocumentTitle(sources));
    return RunReportJob(printer, engine, sources, options);
}

} // namespace zyn::print
