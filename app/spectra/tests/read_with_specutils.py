#!/usr/bin/env python3
# SPDX-License-Identifier: LicenseRef-QuorvixLite
"""Reads the spectra WriteSampleSpectra wrote with specutils, letting it identify the
format, and compares them with the values the writer meant: wavelengths to 1e-6
relative, fluxes to float32 rounding. Where fitsverify is installed, both files must
pass it with no warning. Exits 77 when specutils cannot be imported."""
import shutil
import subprocess
import sys
import tempfile

try:
    import numpy as np
    import astropy.units as u
    from specutils import Spectrum1D
except ImportError as error:
    print(f"SKIP: specutils cannot be imported ({error})")
    sys.exit(77)


def main(writer):
    faults = 0
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([writer, folder], check=True)
        for name in ("native", "linear"):
            expected = np.loadtxt(f"{folder}/{name}.txt")
            spectrum = Spectrum1D.read(f"{folder}/{name}.fits")
            wavelength = spectrum.spectral_axis.to_value(u.nm)
            flux = np.asarray(spectrum.flux.value, dtype=np.float64)
            if wavelength.shape != expected[:, 0].shape:
                print(f"{name}: {wavelength.shape[0]} points, expected {expected.shape[0]}")
                faults += 1
                continue
            relative = np.max(np.abs(wavelength / expected[:, 0] - 1))
            flux_ok = np.array_equal(flux, expected[:, 1].astype(np.float32).astype(np.float64))
            print(f"{name}: wavelength max relative difference {relative:.3g}, fluxes equal to float32: {flux_ok},"
                  f" flux unit {spectrum.flux.unit}")
            if relative > 1e-6 or not flux_ok:
                faults += 1
            if shutil.which("fitsverify"):
                report = subprocess.run(["fitsverify", f"{folder}/{name}.fits"], capture_output=True, text=True)
                if "0 warning(s) and 0 error(s)" not in report.stdout:
                    print(report.stdout)
                    faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
