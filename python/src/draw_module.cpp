// _corvane_draw: a schedule's Gantt chart as corvane-batch gantt draws it.
// It links Qt, so the package corvane imports it only when it draws.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <mutex>

#include "analysis/schedule_chart.h"
#include "platform/vector_picture.h"

namespace py = pybind11;

namespace {

using Int64Array = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;

// The picture of a valid schedule (corvane.verify's) in the format: its
// bytes and the chart's caption.
py::tuple Draw(const std::string& title, const Int64Array& job, const Int64Array& operation,
               const Int64Array& machine, const Int64Array& start, const Int64Array& end,
               const std::string& rows, bool critical_path, int width, int height,
               const std::string& format) {
  ScheduleChart chart;
  chart.title = title;
  for (py::ssize_t i = 0; i < job.size(); ++i)
    chart.operations.push_back(
        {int(job.at(i)), int(operation.at(i)), int(machine.at(i)), start.at(i), end.at(i)});
  chart.rows = rows == "job"    ? ScheduleRows::Job
               : rows == "both" ? ScheduleRows::Both
                                : ScheduleRows::Machine;
  chart.critical_path = critical_path;
  chart.width = width;
  chart.height = height;
  std::string bytes, caption;
  {
    const py::gil_scoped_release released;
    // One chart at a time is laid out with the font's widths and painted
    // with Qt.
    static std::mutex drawing_one;
    const std::lock_guard<std::mutex> lock(drawing_one);
    MakePictureApplication();
    const ScheduleDrawing drawing = DrawSchedule(chart);
    caption = drawing.caption;
    bytes = format == "svg"   ? PictureSvg(drawing.picture)
            : format == "pdf" ? PicturePdf(drawing.picture)
                              : PicturePng(drawing.picture);
  }
  return py::make_tuple(py::bytes(bytes), caption);
}

}  // namespace

PYBIND11_MODULE(_corvane_draw, m) {
  m.doc() = "Corvane's Gantt charts, drawn with Qt; corvane.gantt draws with it.";
  m.def("draw", &Draw);
}
