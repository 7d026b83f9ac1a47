#include "print/reportjob.h"

#include "calc/horoscope.h"

#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <exception>

namespace zyn::print {

TJobResult RunReportJob(QPagedPaintDevice& device, TZynPrinter& engine,
                        const TReportSources& sources, const TReportOptions& options) {
    TJobResult result;
    if (sources.one == nullptr || sources.two == nullptr || sources.interpreter == nullptr) {
        result.error = QStringLiteral("the report needs two charts and their texts");
        return result;
    }
    TPrintJobParts parts;
    if (options.chartPages) options.chartPages(parts);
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

TJobResult WriteReportPdf(const QString& path, TZynPrinter& engine, const TReportSources& sources,
                          TReportOptions options) {
    options.pacing = false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        TJobResult r;
        r.error =
            QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return r;
    }
    TJobResult result;
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("Zyn Duvessa"));
        if (sources.one != nullptr && sources.two != nullptr)
            writer.setTitle(DocumentTitle(sources));
        result = RunReportJob(writer, engine, sources, options);
    }
    if (!result.ok) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.ok = false;
        result.error =
            QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
    }
    return result;
}

TJobResult PrintReportOn(QPrinter& printer, TZynPrinter& engine, const TReportSources& sources,
                         TReportOptions options) {
    options.pacing = printer.outputFormat() == QPrinter::NativeFormat;
    printer.setFullPage(true);
    if (sources.one != nullptr && sources.two != nullptr)
        printer.setDocName(DocumentTitle(sources));
    return RunReportJob(printer, engine, sources, options);
}

} // namespace zyn::print
