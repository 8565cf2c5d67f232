use mivolane::Transform;

fn main() {
    // One tick of a simulation: turn by 30 degrees about the origin, then
    // move by (2, 0). The step named last acts last.
    let tick = Transform::rotate_deg(30.0).then_translate(2.0, 0.0);

    let mut body = [[1.0, 0.0], [0.0, 1.0]];
    for _ in 0..12 {
        tick.map_points_in_place(&mut body);
    }
    // The same bits on every machine: print them.
    for [x, y] in body {
        println!("{:016x} {:016x}  ({x}, {y})", x.to_bits(), y.to_bits());
    }

    // Undo one tick: inverse() is None for a singular matrix.
    let back = tick.inverse().expect("a turn and a move are invertible");
    println!("{:?}", back.transform_point(tick.transform_point([1.0, 0.0])));
    println!("{:?}", Transform::scale(0.0, 1.0).inverse());
}
