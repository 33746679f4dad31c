// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SpectrumFits.h"

#include <fitsio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "AtomicFile.h"
#include "ConverterFiles.h"
#include "SpectraMessages.h"

namespace quorvix::spectra {
namespace {

// Reads and writes spectra as FITS and reads them as CSV. Writing cleans the metadata, builds the
// file under a temporary name and commits it to the final path only once its size on disk has been
// checked. Reading opens a file or a block of memory and passes it to readOpen, which picks the
// linear image or the table form; wavelengths are converted to nm on the way in. CFITSIO calls
// share a status that makes later calls do nothing after a failure, so a run of calls can be
// tested once at its end, and a tolerated failure must be reset to 0.
static_assert(sizeof(float) == 4, "CFITSIO's TFLOAT must be 32 bits");

// The most points a spectrum file may hold: far more than any camera's columns, and a
// bound on what a damaged header can make the reader allocate.
constexpr long kMaxPoints = 1L << 22;

// Closes the file on every return path. Whoever closes it by hand, or fails to open it, must set
// file to null first so that it is not closed again.
struct FitsCloser {
    fitsfile* file = nullptr;
    ~FitsCloser() {
        if (file) {
            int status = 0;
            fits_close_file(file, &status);
        }
    }
};

std::string fitsProblem(int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    return text;
}

bool printableAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7f;
    });
}

// YYYY-MM-DD, optionally followed by Thh:mm:ss and a fraction: the FITS date form.
bool fitsDate(const std::string& t) {
    // The length test comes first, so the later parts of the date can be probed on a short text
    // without reading past its end.
    const auto digits = [&](std::size_t at, std::size_t count) {
        if (at + count > t.size()) return false;
        for (std::size_t i = at; i < at + count; ++i)
            if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        return true;
    };
    // Tests the shape only, digits and separators in their places, and not whether the month or
    // day exists.
    if (!(digits(0, 4) && t.size() >= 10 && t[4] == '-' && digits(5, 2) && t[7] == '-' && digits(8, 2))) return false;
    if (t.size() == 10) return true;
    if (!(t.size() >= 19 && t[10] == 'T' && digits(11, 2) && t[13] == ':' && digits(14, 2) && t[16] == ':' &&
          digits(17, 2)))
        return false;
    if (t.size() == 19) return true;
    // A full stop after the seconds must be followed by at least one digit, and by nothing but
    // digits.
    return t[19] == '.' && t.size() > 20 && digits(20, t.size() - 20);
}

void sanitiseField(std::string& value, const char* keyword, std::vector<std::string>& messages) {
    // One character outside the printable range drops the whole value, not just that character.
    // This runs before the cut, so that cutting at a byte count cannot split a multi-byte
    // character.
    if (!printableAscii(value)) {
        value.clear();
        messages.push_back(std::string(keyword) + std::string(spectra_messages::kFieldNotAscii));
        return;
    }
    if (value.size() > kMetadataMaxLength) {
        value.resize(kMetadataMaxLength);
        messages.push_back(std::string(keyword) + std::string(spectra_messages::kFieldCut));
    }
}

void writeText(fitsfile* f, const char* key, const std::string& value, const char* comment, int& status) {
    // An empty value writes no keyword at all, so a reader can tell it from one that was given.
    if (value.empty()) return;
    fits_write_key(f, TSTRING, key, const_cast<char*>(value.c_str()), comment, &status);
}

void writeMetadata(fitsfile* f, const SpectrumMetadata& meta, int& status) {
    writeText(f, "OBJNAME", meta.object, "object name", status);
    writeText(f, "DATE-OBS", meta.dateObs, "start of the observation (UT)", status);
    // The exposure is optional, so that an unknown time is not written as 0 seconds.
    if (meta.exposure) {
        double exposure = *meta.exposure;
        fits_write_key(f, TDOUBLE, "EXPTIME", &exposure, "exposure time in seconds", &status);
    }
    writeText(f, "OBSERVER", meta.observer, "observer", status);
    // A separate telescope or camera takes precedence, and the combined instrument text is then
    // not written.
    if (!meta.telescope.empty() || !meta.camera.empty()) {
        writeText(f, "TELESCOP", meta.telescope, "telescope", status);
        writeText(f, "INSTRUME", meta.camera, "instrument", status);
    } else {
        writeText(f, "BSS_INST", meta.instrument, "instrument set-up", status);
    }
    writeText(f, "BSS_SITE", meta.site, "observing site", status);
    // Written as 0 to state that the wavelengths carry no heliocentric correction.
    double vhel = 0;
    fits_write_key(f, TDOUBLE, "BSS_VHEL", &vhel, "heliocentric correction applied (km/s)", &status);
}

std::optional<std::string> readText(fitsfile* f, const char* key) {
    char value[FLEN_VALUE] = {};
    // A status of its own, so that a missing keyword does not block the caller's later CFITSIO
    // calls.
    int status = 0;
    if (fits_read_key(f, TSTRING, key, value, nullptr, &status) != 0) return std::nullopt;
    return std::string(value);
}

// The factor from the given unit's text to nm; nothing for an unknown unit.
std::optional<double> nmPerUnit(std::string unit) {
    // Case and spaces are removed first, so that spellings such as "0.1 nm" and "Angstrom" match
    // the lists below.
    std::transform(unit.begin(), unit.end(), unit.begin(), [](unsigned char c) { return std::tolower(c); });
    unit.erase(std::remove(unit.begin(), unit.end(), ' '), unit.end());
    if (unit == "nm" || unit == "nanometer" || unit == "nanometers") return 1.0;
    // Blank unit text counts as angstroms here. Ten angstroms make one nanometre, hence the factor
    // 0.1.
    if (unit.empty() || unit == "angstrom" || unit == "angstroms" || unit == "a" || unit == "aa" || unit == "0.1nm")
        return 0.1;
    if (unit == "m" || unit == "meter" || unit == "metre") return 1e9;
    if (unit == "um" || unit == "micron" || unit == "microns") return 1e3;
    return std::nullopt;
}

ReadResult readLinear(fitsfile* f, long n) {
    ReadResult result;
    // Checked before the vectors are sized, since n comes straight from the header.
    if (n < 1 || n > kMaxPoints) {
        result.problem = std::string(spectra_messages::kNotASpectrum);
        return result;
    }
    int status = 0;
    double crval = 0, cdelt = 0, crpix = 1;
    if (fits_read_key(f, TDOUBLE, "CRVAL1", &crval, nullptr, &status) != 0) {
        crval = 1;  // no axis: the pixel numbers
        // The missing keyword is tolerated, and the status must be cleared or the next read would
        // do nothing.
        status = 0;
    }
    if (fits_read_key(f, TDOUBLE, "CDELT1", &cdelt, nullptr, &status) != 0) {
        status = 0;
        // Some files give the step as the CD matrix element instead. With neither keyword the step
        // is 0, which selects pixel numbers below.
        if (fits_read_key(f, TDOUBLE, "CD1_1", &cdelt, nullptr, &status) != 0) cdelt = 0;
        status = 0;
    }
    if (fits_read_key(f, TDOUBLE, "CRPIX1", &crpix, nullptr, &status) != 0) {
        crpix = 1;
        status = 0;
    }
    std::string ctype = readText(f, "CTYPE1").value_or("");
    std::transform(ctype.begin(), ctype.end(), ctype.begin(), [](unsigned char c) { return std::toupper(c); });
    Spectrum s;
    double scale = 1;
    // No step or an axis type starting with PIX means a pixel axis. A step given with that type is
    // kept, and only a missing one is replaced by 1, 2, 3 and so on.
    if (cdelt == 0 || ctype.rfind("PIX", 0) == 0) {
        if (cdelt == 0) {
            crval = 1;
            cdelt = 1;
            crpix = 1;
        }
        s.calibrated = false;
    } else {
        const auto factor = nmPerUnit(readText(f, "CUNIT1").value_or(""));
        // An unknown unit is refused, because a guessed factor would place the lines at wrong
        // wavelengths without any sign of it.
        if (!factor || !std::isfinite(crval) || !std::isfinite(cdelt) || !std::isfinite(crpix)) {
            result.problem = std::string(spectra_messages::kNotASpectrum);
            return result;
        }
        scale = *factor;
        s.calibrated = true;
    }
    s.axis.resize(static_cast<std::size_t>(n));
    s.flux.resize(static_cast<std::size_t>(n));
    // FITS counts pixels from 1, hence i + 1. With CRVAL1 = 5000, CDELT1 = 1, CRPIX1 = 1 and
    // angstroms, index 10 is 5010 * 0.1 = 501 nm.
    for (long i = 0; i < n; ++i)
        s.axis[static_cast<std::size_t>(i)] = (crval + (static_cast<double>(i + 1) - crpix) * cdelt) * scale;
    int anyNull = 0;
    // Undefined pixels come back as NaN, which the spectrum operations treat as points without a
    // value.
    double nullValue = std::nan("");
    if (fits_read_img(f, TDOUBLE, 1, n, &nullValue, s.flux.data(), &anyNull, &status) != 0) {
        result.problem = fitsProblem(status);
        return result;
    }
    result.spectrum = std::move(s);
    return result;
}

ReadResult readTable(fitsfile* f) {
    ReadResult result;
    int status = 0;
    long rows = 0;
    fits_get_num_rows(f, &rows, &status);
    int axisCol = 0, fluxCol = 0;
    bool calibrated = true;
    // The column's name decides the kind of axis: WAVELENGTH is tried first, and PIXEL makes the
    // spectrum uncalibrated.
    if (fits_get_colnum(f, CASEINSEN, const_cast<char*>("WAVELENGTH"), &axisCol, &status) != 0) {
        status = 0;
        calibrated = false;
        fits_get_colnum(f, CASEINSEN, const_cast<char*>("PIXEL"), &axisCol, &status);
    }
    fits_get_colnum(f, CASEINSEN, const_cast<char*>("FLUX"), &fluxCol, &status);
    // Catches a failed row count, a missing axis or flux column and an unusable number of rows in
    // one place, before anything is allocated.
    if (status != 0 || rows < 1 || rows > kMaxPoints) {
        result.problem = std::string(spectra_messages::kNotASpectrum);
        return result;
    }
    double scale = 1;
    if (calibrated) {
        // The unit keyword carries the column's own number, so an axis in column 1 is described by
        // TUNIT1. Without the keyword the values are taken as nm, the unit this writer uses.
        const std::string key = "TUNIT" + std::to_string(axisCol);
        const std::string unit = readText(f, key.c_str()).value_or("nm");
        const auto factor = nmPerUnit(unit);
        if (!factor) {
            result.problem = std::string(spectra_messages::kNotASpectrum);
            return result;
        }
        scale = *factor;
    }
    Spectrum s;
    s.calibrated = calibrated;
    s.axis.resize(static_cast<std::size_t>(rows));
    s.flux.resize(static_cast<std::size_t>(rows));
    double nullValue = std::nan("");
    int anyNull = 0;
    // Columns, rows and elements are counted from 1 in CFITSIO. Both reads share the status, so
    // the single test after them covers either one.
    fits_read_col(f, TDOUBLE, axisCol, 1, 1, rows, &nullValue, s.axis.data(), &anyNull, &status);
    fits_read_col(f, TDOUBLE, fluxCol, 1, 1, rows, &nullValue, s.flux.data(), &anyNull, &status);
    if (status != 0) {
        result.problem = fitsProblem(status);
        return result;
    }
    for (double& v : s.axis) v *= scale;
    result.spectrum = std::move(s);
    return result;
}

ReadResult readOpen(fitsfile* f) {
    int status = 0, naxis = 0;
    fits_get_img_dim(f, &naxis, &status);
    // A one-dimensional image in the current HDU is the linear form; other shapes fall through to
    // the table search.
    if (status == 0 && naxis == 1) {
        long n = 0;
        fits_get_img_size(f, 1, &n, &status);
        if (status == 0) return readLinear(f, n);
    }
    // The first binary table after the primary HDU.
    int hdus = 0, type = 0;
    status = 0;
    fits_get_num_hdus(f, &hdus, &status);
    // HDU numbers start at 1 and the first is not a table, so the search starts at 2. It stops
    // after 16, which bounds the work on a file with many extensions.
    for (int hdu = 2; status == 0 && hdu <= hdus && hdu <= 16; ++hdu) {
        if (fits_movabs_hdu(f, hdu, &type, &status) != 0) break;
        if (type == BINARY_TBL || type == ASCII_TBL) return readTable(f);
    }
    return ReadResult{std::nullopt, std::string(spectra_messages::kNotASpectrum)};
}

}  // namespace

// Changes meta in place and returns one message for each field that was dropped or shortened.
std::vector<std::string> sanitiseMetadata(SpectrumMetadata& meta) {
    std::vector<std::string> messages;
    sanitiseField(meta.object, "OBJNAME", messages);
    sanitiseField(meta.dateObs, "DATE-OBS", messages);
    // Runs after the character and length checks. An empty date is simply absent and gets no
    // message.
    if (!meta.dateObs.empty() && !fitsDate(meta.dateObs)) {
        meta.dateObs.clear();
        messages.emplace_back("DATE-OBS is not a date of the form YYYY-MM-DDThh:mm:ss and was left out");
    }
    // Negated so that NaN and infinity are refused as well as negative times. Zero is allowed.
    if (meta.exposure && !(std::isfinite(*meta.exposure) && *meta.exposure >= 0)) {
        meta.exposure.reset();
        messages.emplace_back(spectra_messages::kExposureNotSeconds);
    }
    sanitiseField(meta.observer, "OBSERVER", messages);
    sanitiseField(meta.instrument, "BSS_INST", messages);
    sanitiseField(meta.telescope, "TELESCOP", messages);
    sanitiseField(meta.camera, "INSTRUME", messages);
    sanitiseField(meta.site, "BSS_SITE", messages);
    return messages;
}

SpectrumMetadata metadataFromFits(const std::string& path) {
    SpectrumMetadata meta;
    FitsCloser fits;
    int status = 0;
    // The diskfile variant takes the name literally, so brackets in a file name are not read as
    // CFITSIO's extended syntax. A file that cannot be opened gives empty metadata and no error.
    if (fits_open_diskfile(&fits.file, conv::diskFileName(path).c_str(), READONLY, &status) != 0) {
        fits.file = nullptr;
        return meta;
    }
    // Returns the first keyword that is present, so the order of each list is its priority.
    const auto first = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            if (auto v = readText(fits.file, key)) return *v;
        return std::string();
    };
    meta.object = first({"OBJNAME", "OBJECT"});
    meta.dateObs = first({"DATE-OBS"});
    meta.observer = first({"OBSERVER"});
    meta.instrument = first({"BSS_INST"});
    meta.telescope = first({"TELESCOP"});
    meta.camera = first({"INSTRUME"});
    meta.site = first({"BSS_SITE", "SITENAME", "SITE"});
    for (const char* key : {"EXPTIME", "EXPOSURE"}) {
        double value = 0;
        // A fresh status per keyword, so that a missing EXPTIME does not stop EXPOSURE from being
        // tried.
        int keyStatus = 0;
        if (fits_read_key(fits.file, TDOUBLE, key, &value, nullptr, &keyStatus) == 0 && std::isfinite(value)) {
            meta.exposure = value;
            break;
        }
    }
    return meta;
}

// Field by field, over wins where it holds something. An empty field in it cannot erase one in
// base.
SpectrumMetadata mergedMetadata(SpectrumMetadata base, const SpectrumMetadata& over) {
    const auto take = [](std::string& to, const std::string& from) {
        if (!from.empty()) to = from;
    };
    take(base.object, over.object);
    take(base.dateObs, over.dateObs);
    if (over.exposure) base.exposure = over.exposure;
    take(base.observer, over.observer);
    take(base.instrument, over.instrument);
    take(base.telescope, over.telescope);
    take(base.camera, over.camera);
    take(base.site, over.site);
    return base;
}

WriteResult writeSpectrumFits(const std::string& path, const Spectrum& s, SpectrumMetadata meta,
                              const WriteOptions& options) {
    WriteResult result;
    result.messages = sanitiseMetadata(meta);
    // Axis and flux may differ in length, and only points that have both are written.
    const std::size_t n = std::min(s.axis.size(), s.flux.size());
    if (n == 0) {
        result.messages.emplace_back(spectra_messages::kNoSpectrum);
        return result;
    }
    result.form = options.form;
    // A linear header describes wavelengths, so a spectrum without them switches to the table
    // form. The caller learns of it from result.form and the message.
    if (!s.calibrated && options.form == FitsForm::Linear) {
        result.form = FitsForm::Native;
        result.messages.emplace_back(spectra_messages::kUncalibratedNativeOnly);
    }
    AtomicFile out;
    // CFITSIO creates the file by name and refuses one that exists: the reserved
    // temporary name is handed over empty.
    if (path.empty() || !out.open(path) || !out.releaseForWriter()) {
        result.messages.push_back("cannot write " + path + " (" + std::strerror(errno) + ")");
        return result;
    }
    const std::string written = out.temporaryPath();
    ::unlink(written.c_str());
    int status = 0;
    FitsCloser fits;
    if (fits_create_diskfile(&fits.file, conv::diskFileName(written).c_str(), &status) != 0) {
        fits.file = nullptr;
        result.messages.push_back("cannot write " + path + " (" + fitsProblem(status) + ")");
        return result;
    }
    fitsfile* f = fits.file;
    std::vector<float> flux;
    if (result.form == FitsForm::Linear) {
        // CRVAL1 and CDELT1 can only describe equal steps, so the flux is first resampled onto an
        // even grid of as many points as the axis.
        const Spectrum even = resampleEven(s);
        flux.reserve(n);
        for (double v : even.flux) flux.push_back(static_cast<float>(v));
        long axes[1] = {static_cast<long>(n)};
        fits_create_img(f, FLOAT_IMG, 1, axes, &status);
        const double scale = options.angstrom ? 10.0 : 1.0;
        // Start and step are scaled alike. With angstroms chosen, 500 nm and 0.05 nm become 5000
        // and 0.5.
        double crval = even.axis.front() * scale, cdelt = meanStep(s) * scale, crpix = 1;
        fits_write_key(f, TDOUBLE, "CRVAL1", &crval, "wavelength of the first pixel", &status);
        fits_write_key(f, TDOUBLE, "CDELT1", &cdelt, "wavelength step per pixel", &status);
        fits_write_key(f, TDOUBLE, "CRPIX1", &crpix, "reference pixel", &status);
        fits_write_key(f, TSTRING, const_cast<char*>("CTYPE1"), const_cast<char*>("Wavelength"), "axis type", &status);
        fits_write_key(f, TSTRING, const_cast<char*>("CUNIT1"), const_cast<char*>(options.angstrom ? "Angstrom" : "nm"),
                       "wavelength unit", &status);
        fits_write_key(f, TSTRING, const_cast<char*>("BUNIT"), const_cast<char*>("adu"), "flux unit", &status);
        // The keywords go in before the data, so that the header does not have to grow in front of
        // data already written.
        writeMetadata(f, meta, status);
        fits_write_img(f, TFLOAT, 1, static_cast<LONGLONG>(n), flux.data(), &status);
    } else {
        // A table cannot be the primary HDU, so an empty primary comes first and carries the
        // metadata.
        fits_create_img(f, FLOAT_IMG, 0, nullptr, &status);
        writeMetadata(f, meta, status);
        char* names[2] = {const_cast<char*>(s.calibrated ? "WAVELENGTH" : "PIXEL"), const_cast<char*>("FLUX")};
        // The axis is stored in double and the flux in single precision. These codes must agree
        // with the TDOUBLE and TFLOAT buffers and the column order below.
        char* forms[2] = {const_cast<char*>("1D"), const_cast<char*>("1E")};
        char* units[2] = {const_cast<char*>(s.calibrated ? "nm" : "pixel"), const_cast<char*>("adu")};
        fits_create_tbl(f, BINARY_TBL, static_cast<LONGLONG>(n), 2, names, forms, units, "SPECTRUM", &status);
        std::vector<double> axis(s.axis.begin(), s.axis.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::size_t i = 0; i < n; ++i) flux.push_back(static_cast<float>(s.flux[i]));
        fits_write_col(f, TDOUBLE, 1, 1, 1, static_cast<LONGLONG>(n), axis.data(), &status);
        fits_write_col(f, TFLOAT, 2, 1, 1, static_cast<LONGLONG>(n), flux.data(), &status);
    }
    LONGLONG headStart = 0, dataStart = 0, dataEnd = 0;
    // The addresses must be asked for while the file is open; dataEnd is compared with the size on
    // disk after closing.
    fits_get_hduaddrll(f, &headStart, &dataStart, &dataEnd, &status);
    // Ownership passes back to this function, which needs the status of the close. The destructor
    // must not close the file a second time.
    fits.file = nullptr;
    if (status == 0) fits_close_file(f, &status);
    else {
        // The close gets its own status here, so that the first error stays available for the
        // message.
        int ignored = 0;
        fits_close_file(f, &ignored);
    }
    // CFITSIO does not report a failed final flush (a full disk): the file is then short.
    struct stat st {};
    // FITS files are padded to blocks of 2880 bytes, so a dataEnd of 5800 must give a file of
    // 8640. The commit comes last in the condition and is reached only when the other tests have
    // passed.
    if (status != 0 || ::stat(written.c_str(), &st) != 0 || st.st_size != (dataEnd + 2879) / 2880 * 2880 ||
        !out.commitWritten()) {
        result.messages.push_back("cannot write " + path + " (" +
                                  (status != 0 ? fitsProblem(status) : std::string("the file is incomplete")) + ")");
        return result;
    }
    result.written = true;
    return result;
}

ReadResult readSpectrumFits(const std::string& path) {
    // Directories, pipes and devices are turned away before CFITSIO gets to open them.
    if (!isRegularFile(path)) return ReadResult{std::nullopt, "cannot open " + path};
    FitsCloser fits;
    int status = 0;
    if (fits_open_diskfile(&fits.file, conv::diskFileName(path).c_str(), READONLY, &status) != 0) {
        fits.file = nullptr;
        return ReadResult{std::nullopt, "cannot open " + path + " (" + fitsProblem(status) + ")"};
    }
    return readOpen(fits.file);
}

ReadResult readSpectrumFitsBytes(std::span<const std::uint8_t> bytes) {
    // CFITSIO wants non-const memory and uses it for as long as the file is open. The copy is
    // declared before fits, so it is destroyed after the file has been closed.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    void* memory = copy.data();
    std::size_t size = copy.size();
    FitsCloser fits;
    int status = 0;
    if (copy.empty() ||
        fits_open_memfile(&fits.file, "spectrum.fits", READONLY, &memory, &size, 0, nullptr, &status) != 0) {
        fits.file = nullptr;
        return ReadResult{std::nullopt, std::string(spectra_messages::kNotASpectrum)};
    }
    return readOpen(fits.file);
}

ReadResult readSpectrumCsvText(const std::string& text) {
    Spectrum s;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // The last line may lack a newline; at then moves past the end and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (line.empty()) continue;
        const std::size_t comma = line.find(',');
        double x = 0, y = 0;
        const auto parse = [](std::string_view field, double& value) {
            while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
            // from_chars ignores the locale, so the decimal sign is always a point. The whole
            // field must be consumed, which also refuses a third column, a heading or a space
            // before the comma.
            const auto r = std::from_chars(field.data(), field.data() + field.size(), value);
            return r.ec == std::errc() && r.ptr == field.data() + field.size() && std::isfinite(value);
        };
        if (comma == std::string_view::npos || !parse(line.substr(0, comma), x) || !parse(line.substr(comma + 1), y))
            return ReadResult{std::nullopt, std::string(spectra_messages::kNotASpectrum)};
        // The same limit as for FITS files, tested before each point is added.
        if (s.axis.size() >= static_cast<std::size_t>(kMaxPoints))
            return ReadResult{std::nullopt, std::string(spectra_messages::kNotASpectrum)};
        s.axis.push_back(x);
        s.flux.push_back(y);
    }
    if (s.axis.empty()) return ReadResult{std::nullopt, std::string(spectra_messages::kNotASpectrum)};
    // CSV text has no unit, so the axis itself decides. Whole numbers rising by exactly 1, such as
    // 7, 8, 9, are columns; a fraction or any other step makes them wavelengths.
    s.calibrated = false;
    for (std::size_t i = 0; i < s.axis.size(); ++i)
        if (s.axis[i] != std::floor(s.axis[i]) || (i > 0 && s.axis[i] != s.axis[i - 1] + 1)) s.calibrated = true;
    return ReadResult{std::move(s), {}};
}

ReadResult readSpectrum(const std::string& path) {
    std::string ext;
    // A dot followed by a slash belongs to a directory name and is not an extension. Anything but
    // .csv, in either case, is tried as FITS.
    if (const auto dot = path.find_last_of('.'); dot != std::string::npos && path.find('/', dot) == std::string::npos)
        ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".csv") return readSpectrumFits(path);
    // The smart pointer closes the file on each return, including the one for oversized text.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(openRegularFileForReading(path), &std::fclose);
    if (!in) return ReadResult{std::nullopt, "cannot open " + path};
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
        text.append(buffer, got);
        // Tested after each block, so a file that is too large is given up soon after 2^28 bytes
        // and not read to its end.
        if (text.size() > (std::size_t{1} << 28)) return ReadResult{std::nullopt, std::string(spectra_messages::kNotASpectrum)};
    }
    return readSpectrumCsvText(text);
}

}  // namespace quorvix::spectra
