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


def machine(paths):
    """The processor model and usable cores that the runs recorded in their context."""
    for path in paths:
        try:
            with open(path) as f:
                context = json.load(f).get("context", {})
        except (OSError, ValueError):
            continue
        if "cpu_model" in context:
            return (f"{context['cpu_model']}, {context.get('usable_cores', '?')} usable of "
                    f"{context.get('num_cpus', '?')} cores, {context.get('mhz_per_cpu', '?')} MHz, "
                    f"TALO_THREADS {context.get('TALO_THREADS', '(unset)')}, "
                    f"vector target {context.get('vector_target', '?')}, "
                    f"load average {context.get('load_average', '?')}")
    return "unknown machine"


def main(paths):
    runs = load(paths)
    rows = []
    print(f"machine: {machine(paths)}")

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

    def info(label, name, reference, clock="real_time"):
        """A ratio shown for what it tells, with no target."""
        ours, ref = runs.get(name), runs.get(reference)
        if not ours or not ref:
            rows.append((label, "missing", "", "", "-"))
            return
        rows.append((label, f"{ms(ours, clock):.1f} ms", f"{ms(ref, clock):.1f} ms",
                     f"{ms(ref, clock) / ms(ours, clock):.2f}x", "(info)"))

    for bits in (24, 8, 4, 2, 1):
        load_bmp = f"BM_LoadBmp/bits:{bits}/real_time"
        if bits == 24:
            faster("LoadBmp 24-bit vs read(), fresh huge pages", load_bmp,
                   "BM_PlainRead/fresh_huge_pages/bits:24/real_time", 0.9)
        else:
            info(f"LoadBmp {bits}-bit vs read() of its file, fresh huge pages", load_bmp,
                 f"BM_PlainRead/fresh_huge_pages/bits:{bits}/real_time")
        info(f"LoadBmp {bits}-bit vs read(), fresh 4 KiB pages", load_bmp,
             f"BM_PlainRead/fresh_4KiB_pages/bits:{bits}/real_time")
        info(f"LoadBmp {bits}-bit vs read(), reused memory", load_bmp, f"BM_PlainReadReused/bits:{bits}/real_time")
        if bits == 24:
            faster("LoadBmp 24-bit vs stb_image", load_bmp, "BM_StbLoad/bits:24/real_time", 8)
        else:
            # A palette load writes the 24-bit picture's fresh memory: read() of the
            # 24-bit file into fresh huge pages costs what filling it does.
            faster(f"LoadBmp {bits}-bit within 2x of filling its fresh output", load_bmp,
                   "BM_PlainRead/fresh_huge_pages/bits:24/real_time", 0.5)
        faster(f"LoadBmp {bits}-bit vs OpenCV imread", load_bmp, f"BM_OpenCvImread/bits:{bits}/real_time", 2.5)
    for bits, name, at_least in ((16, "16-bit 5-6-5", 2.5), (32, "32-bit", 2.5), (0, "RLE8", 1.5), (-4, "RLE4", 1.5)):
        faster(f"LoadBmp {name} vs OpenCV imread", f"BM_LoadBmp/bits:{bits}/real_time",
               f"BM_OpenCvImread/bits:{bits}/real_time", at_least)
    below("LoadBmp 8-bit 1 x 536,870,911, sparse file", "BM_LoadBmpNarrowSparse/iterations:2/real_time",
          "real_time", 8000, "ms")
    # bench_bmp's SaveBmp replaces its file, flushes included; write() flushes nothing.
    info("SaveBmp 24-bit, replacing (flushed), vs write()", "BM_SaveBmp/real_time", "BM_PlainWrite/real_time")
    turns = next((b for n, b in runs.items() if n.startswith("BM_SaveBmpBesideWrite")), None)
    if turns:
        rows.append(("SaveBmp 24-bit, replacing (flushed), vs write(), taking turns", f"{turns['save_ms']:.1f} ms",
                     f"{turns['write_ms']:.1f} ms", f"{turns['save_speed_ratio']:.2f}x", "(info)"))
    for size, label in ((2, "64x48"), (0, "1024x683"), (1, "4000x3000")):
        suffix = f"/size:{size}/min_time:1.000/real_time"
        faster(f"SaveBmp new file vs write(), {label}", "BM_SaveBmpNew" + suffix, "BM_WriteNew" + suffix, 0.9)
        info(f"SaveBmp replacing vs write() + fsync(), {label}", "BM_SaveBmpReplacing" + suffix,
             "BM_WriteFsyncNew" + suffix)
    for bits in (24, 8, 4, 16, 32):
        below(f"LoadBmp {bits}-bit peak memory over buffer",
              f"BM_LoadBmpPeakMemory/bits:{bits}/iterations:1", "over_buffer_MiB", 8, "MiB")
    hist = "BM_BuildHistogramCharts/{}/real_time"
    faster("BuildHistogramCharts noise vs four-table loop", hist.format("noise"),
           "BM_FourTableLoop/noise/real_time", 1.1)
    beside = next((b for n, b in runs.items() if n.startswith("BM_HistogramBesideFourTable")), None)
    if beside:
        ratio = beside["speed_ratio"]
        rows.append(("BuildHistogramCharts noise vs four-table loop, taking turns", f"{beside['histogram_ms']:.1f} ms",
                     f"{beside['four_table_ms']:.1f} ms", f"{ratio:.2f}x (>= 1.1x)", "yes" if ratio >= 1.1 else "NO"))
    info("BuildHistogramCharts gradient vs four-table loop", hist.format("gradient"),
         "BM_FourTableLoop/gradient/real_time")
    faster("BuildHistogramCharts noise vs calcHist", hist.format("noise"), "BM_OpenCvCalcHist/noise/real_time", 1.5)
    # calcHist makes one store a sample too: the most any such count can gain on it here.
    info("one store a sample (no count) vs calcHist, noise", "BM_StoreFloor/real_time",
         "BM_OpenCvCalcHist/noise/real_time")
    faster("BuildHistogramCharts gradient vs calcHist", hist.format("gradient"),
           "BM_OpenCvCalcHist/gradient/real_time", 2.5)
    rate("BuildHistogramCharts gradient", hist.format("gradient"), 3)
    for content in ("noise", "single_colour"):
        ours = runs.get(hist.format(content))
        if ours:
            rows.append((f"BuildHistogramCharts {content}", f"{ours['bytes_per_second'] / 1e9:.2f} GB/s", "", "", "(info)"))
    # A region of a 20,000 x 20,000 picture is counted within the whole picture's time.
    whole = "BM_CountWhole/real_time"
    faster("CountChannels 10000x10000 region vs the whole 20000x20000", "BM_CountRegion/10000/10000/real_time",
           whole, 1.0)
    for width, height in ((20000, 500), (500, 20000), (19999, 19999)):
        info(f"CountChannels {width}x{height} region vs the whole 20000x20000",
             f"BM_CountRegion/{width}/{height}/real_time", whole)
    info("CountYCbCr 10000x10000 region vs CountChannels of the whole 20000x20000",
         "BM_CountYCbCrRegion/10000/10000/real_time", whole)
    faster("RgbToYCbCr vs cvtColor BGR2YCrCb", "BM_RgbToYCbCr/noise/real_time",
           "BM_OpenCvCvtColor/bgr_to_ycrcb/real_time", 1.0)
    faster("YCbCrToRgb vs cvtColor YCrCb2BGR", "BM_YCbCrToRgb/converted_noise/real_time",
           "BM_OpenCvCvtColor/ycrcb_to_bgr/real_time", 1.0)
    for direction, label in (("forward", "RgbToYCbCr"), ("inverse", "YCbCrToRgb")):
        beside = runs.get(f"BM_ConversionBesideCvtColor/{direction}/min_time:3.000/real_time")
        if beside:
            ratio = beside["speed_ratio"]
            rows.append((f"{label} vs cvtColor, taking turns", f"{beside['ours_ms']:.1f} ms",
                         f"{beside['cvtcolor_ms']:.1f} ms", f"{ratio:.2f}x (>= 1.0x)", "yes" if ratio >= 1.0 else "NO"))
    faster("RgbToYCbCr vs scalar loop", "BM_RgbToYCbCr/noise/real_time", "BM_RgbToYCbCr_ScalarRows/noise/real_time", 3)
    for content in ("converted_noise", "noise"):
        faster(f"YCbCrToRgb {content} vs scalar loop", f"BM_YCbCrToRgb/{content}/real_time",
               f"BM_YCbCrToRgb_ScalarRows/{content}/real_time", 3)
    for name in sorted(n for n in runs if n.startswith("BM_RepaintView/")):
        below(f"Repaint 1024x1024 view, {name.split('/', 1)[1]}", name, "cpu_time", 8, "ms CPU")

    # PNG: WritePng's default level beside Pillow's default save of the same pixels.
    pictures = ("photo", "screenshot", "chart", "noise")
    for index, picture in enumerate(pictures):
        pillow = f"BM_PillowSave/picture:{index}/iterations:3/manual_time"
        for threads, label in ((1, "1 thread"), (2, "2 threads"), (0, "every thread")):
            ours = f"BM_WritePng/picture:{index}/level:1/threads:{threads}/min_time:0.500/real_time"
            text = f"WritePng default vs Pillow's default, {picture}, {label}"
            if picture == "photo" and threads != 1:
                faster(text, ours, pillow, 4)
            else:
                info(text, ours, pillow)
        ours = runs.get(f"BM_WritePng/picture:{index}/level:1/threads:1/min_time:0.500/real_time")
        ref = runs.get(pillow)
        if ours and ref and "file_MB" in ours and "file_MB" in ref:
            size = ours["file_MB"] / ref["file_MB"]
            met = ("yes" if size <= 1.0 else "NO") if picture == "photo" else "(info)"
            rows.append((f"WritePng default file vs Pillow's, {picture}", f"{ours['file_MB']:.3f} MB",
                         f"{ref['file_MB']:.3f} MB", f"{size:.3f}x" + (" (<= 1x)" if picture == "photo" else ""), met))

    below("LoadBmp RLE8 peak memory over buffer", "BM_LoadBmpPeakMemory/bits:0/iterations:1", "over_buffer_MiB", 8,
          "MiB")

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
