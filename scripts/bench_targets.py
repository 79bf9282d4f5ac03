#!/usr/bin/env python3
"""Prints each speed target of TALO beside its reference from one run's benchmark
results (Google Benchmark JSON files), with the ratio and whether it is met.

    scripts/bench_targets.py build/bench/bench_bmp.json build/bench/bench_analysis.json ...

Ratios compare times on the same bytes, so they hold on a noisy machine better than
the absolute figures. A target whose benchmarks are missing is reported as such.
"""
import json
import sys


def load(paths):
    runs = {}
    for path in paths:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError) as error:
            print(f"  (cannot read {path}: {error})")
            continue
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred"):
                runs[b["name"]] = b
    return runs


def ms(b, key="real_time"):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b[key] * scale


def processor():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def main(paths):
    runs = load(paths)
    rows = []

    def faster(label, name, reference, at_least, clock="real_time"):
        ours, ref = runs.get(name), runs.get(reference)
        if not ours or not ref:
            rows.append((label, "missing", "", "", "-"))
            return
        ratio = ms(ref, clock) / ms(ours, clock)
        rows.append((label, f"{ms(ours, clock):.1f} ms", f"{ms(ref, clock):.1f} ms",
                     f"{ratio:.2f}x (>= {at_least}x)", "yes" if ratio >= at_least else "NO"))

    def rate(label, name, at_least_gbs):
        ours = runs.get(name)
        if not ours:
            rows.append((label, "missing", "", "", "-"))
            return
        gbs = ours["bytes_per_second"] / 1e9
        rows.append((label, f"{gbs:.2f} GB/s", "", f">= {at_least_gbs} GB/s", "yes" if gbs >= at_least_gbs else "NO"))

    def below(label, name, key, limit, unit):
        ours = runs.get(name)
        if not ours:
            rows.append((label, "missing", "", "", "-"))
            return
        value = ms(ours, key) if key.endswith("_time") else ours[key]
        rows.append((label, f"{value:.2f} {unit}", "", f"<= {limit} {unit}", "yes" if value <= limit else "NO"))

    for bits in (24, 8, 4):
        load_bmp = f"BM_LoadBmp/bits:{bits}/real_time"
        if bits == 24:
            faster("LoadBmp 24-bit vs read()", load_bmp, "BM_PlainRead/bits:24/real_time", 0.8)
            faster("LoadBmp 24-bit vs stb_image", load_bmp, "BM_StbLoad/bits:24/real_time", 8)
        faster(f"LoadBmp {bits}-bit vs OpenCV imread", load_bmp, f"BM_OpenCvImread/bits:{bits}/real_time", 3)
    for bits, name in ((16, "16-bit 5-6-5"), (32, "32-bit"), (0, "RLE8")):
        faster(f"LoadBmp {name} vs OpenCV imread", f"BM_LoadBmp/bits:{bits}/real_time",
               f"BM_OpenCvImread/bits:{bits}/real_time", 1)
    below("LoadBmp 8-bit 1 x 536,870,911, sparse file", "BM_LoadBmpNarrowSparse/iterations:2/real_time",
          "real_time", 8000, "ms")
    faster("SaveBmp 24-bit vs write(), apart", "BM_SaveBmp/real_time", "BM_PlainWrite/real_time", 0.8)
    turns = next((b for n, b in runs.items() if n.startswith("BM_SaveBmpBesideWrite")), None)
    if turns:
        ratio = turns["save_speed_ratio"]
        rows.append(("SaveBmp 24-bit vs write(), taking turns", f"{turns['save_ms']:.1f} ms",
                     f"{turns['write_ms']:.1f} ms", f"{ratio:.2f}x (>= 0.8x)", "yes" if ratio >= 0.8 else "NO"))
    for bits in (24, 8, 4, 16, 32):
        below(f"LoadBmp {bits}-bit peak memory over buffer",
              f"BM_LoadBmpPeakMemory/bits:{bits}/iterations:1", "over_buffer_MiB", 8, "MiB")
    for content in ("noise", "gradient", "single_colour"):
        rate(f"BuildHistogramCharts {content}", f"BM_BuildHistogramCharts/{content}", 3)
    faster("RgbToYCbCr vs scalar loop", "BM_RgbToYCbCr/noise", "BM_RgbToYCbCr_ScalarRows/noise", 2)
    for content in ("converted_noise", "noise"):
        faster(f"YCbCrToRgb {content} vs scalar loop", f"BM_YCbCrToRgb/{content}",
               f"BM_YCbCrToRgb_ScalarRows/{content}", 2)
    for name in sorted(n for n in runs if n.startswith("BM_RepaintView/")):
        below(f"Repaint 1024x1024 view, {name.split('/', 1)[1]}", name, "cpu_time", 8, "ms CPU")

    below("LoadBmp RLE8 peak memory over buffer", "BM_LoadBmpPeakMemory/bits:0/iterations:1", "over_buffer_MiB", 8,
          "MiB")

    print(f"processor: {processor()}")
    headers = ("target", "measured", "reference", "ratio / limit", "met")
    widths = [max(len(str(r[i])) for r in rows + [headers]) for i in range(len(headers))]
    line = lambda r: "  ".join(str(v).ljust(w) for v, w in zip(r, widths))
    print(line(headers))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
