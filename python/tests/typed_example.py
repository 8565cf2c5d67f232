"""A small client, checked by mypy --strict against the installed stubs."""
import numpy as np
import numpy.typing as npt

import mivolane


def georeference(geotransform: tuple[float, float, float, float, float, float],
                 pixels: npt.NDArray[np.float64]) -> npt.NDArray[np.float64]:
    t = mivolane.TransMatrix3.from_gdal(*geotransform)
    back: mivolane.TransMatrix3 = ~t
    assert (back @ t).is_identity()
    corner: tuple[float, float] = t @ (0.0, 0.0)
    assert corner == (geotransform[0], geotransform[3])
    return t @ pixels


def main() -> None:
    t = mivolane.TransMatrix3().translate(3, 4).scale(2, 2)
    x, y = t.transform_point(1, 1)
    print(x + y, t.to_shapely()[4], mivolane.__version__, t.determinant() * 2.0)
    print(georeference(t.to_gdal(), np.zeros((4, 2))).shape)
    try:
        ~mivolane.TransMatrix3(0, 0, 0, 0, 0, 0, 0, 0, 0)
    except mivolane.SingularMatrixError as e:
        print(e)


if __name__ == "__main__":
    main()
