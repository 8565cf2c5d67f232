//! Finds libMivolaneC, in this order, and says which it used:
//!   1. the directory in MIVOLANEC_LIB_DIR;
//!   2. pkg-config's `mivolane-c`, version 1.2 or later (the Debian package
//!      libmivolanec-dev, or PKG_CONFIG_PATH);
//!   3. a build from this source tree with CMake (into OUT_DIR), when the
//!      crate sits in it.
//! MIVOLANEC_NO_PKG_CONFIG=1 skips step 2.
use std::env;
use std::path::{Path, PathBuf};
use std::process::{exit, Command};

const PKG: &str = "mivolane-c";
const MIN_VERSION: &str = "1.2"; // the fits, the correctly rounded mapping, atan2 and decompose

fn fail(message: &str) -> ! {
    eprintln!("mivolane-sys: {message}");
    exit(1);
}

fn output(program: &str, args: &[&str]) -> Option<String> {
    let out = Command::new(program).args(args).output().ok()?;
    if !out.status.success() {
        return None;
    }
    String::from_utf8(out.stdout).ok().map(|s| s.trim().to_string())
}

fn from_pkg_config() -> Option<(PathBuf, String)> {
    if env::var_os("MIVOLANEC_NO_PKG_CONFIG").is_some() {
        return None;
    }
    output("pkg-config", &["--atleast-version", MIN_VERSION, PKG])?;
    let dir = output("pkg-config", &["--variable=libdir", PKG])?;
    let version = output("pkg-config", &["--modversion", PKG])?;
    Some((PathBuf::from(&dir), format!("{version} from pkg-config ({PKG}, {dir})")))
}

fn run(command: &mut Command) {
    match command.status() {
        Ok(status) if status.success() => {}
        Ok(status) => fail(&format!("{command:?} failed ({status})")),
        Err(e) => fail(&format!("cannot run {command:?}: {e} (is cmake installed?)")),
    }
}

fn from_tree(tree: &Path) -> (PathBuf, String) {
    for part in ["CMakeLists.txt", "src", "include", "cmake"] {
        println!("cargo:rerun-if-changed={}", tree.join(part).display());
    }
    let build = PathBuf::from(env::var_os("OUT_DIR").unwrap_or_default()).join("mivolanec");
    let mut configure = Command::new("cmake");
    configure.arg("-S").arg(tree).arg("-B").arg(&build).args([
        "-DCMAKE_BUILD_TYPE=Release",
        "-DMIVOLANE_BUILD_TESTS=OFF",
        "-DMIVOLANE_BUILD_EXAMPLES=OFF",
        "-DMIVOLANE_BUILD_TOOLS=OFF",
        "-DMIVOLANE_BUILD_PYTHON=OFF",
        "-DMIVOLANE_INSTALL=OFF",
    ]);
    if env::var_os("CMAKE_GENERATOR").is_none() && output("ninja", &["--version"]).is_some() {
        configure.args(["-G", "Ninja"]);
    }
    run(configure.stdout(std::process::Stdio::null()));
    let mut compile = Command::new("cmake");
    compile.arg("--build").arg(&build).args(["--target", "MivolaneC"]);
    if let Ok(jobs) = env::var("NUM_JOBS") {
        compile.args(["--parallel", &jobs]);
    }
    run(compile.stdout(std::process::Stdio::null()));
    let how = format!("built from the source tree with CMake ({})", build.display());
    (build, how)
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-env-changed=MIVOLANEC_LIB_DIR");
    println!("cargo:rerun-if-env-changed=MIVOLANEC_NO_PKG_CONFIG");
    println!("cargo:rerun-if-env-changed=PKG_CONFIG_PATH");
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").unwrap_or_default());
    let tree = manifest.join("../..");
    let (dir, how) = if let Some(dir) = env::var_os("MIVOLANEC_LIB_DIR") {
        let dir = PathBuf::from(dir);
        let how = format!("from MIVOLANEC_LIB_DIR ({})", dir.display());
        (dir, how)
    } else if let Some(found) = from_pkg_config() {
        found
    } else if tree.join("include/mivolane/mivolane.h").is_file() {
        from_tree(&tree)
    } else {
        fail(&format!(
            "MivolaneC {MIN_VERSION} or later not found: install libmivolanec-dev (pkg-config {PKG}), \
             set PKG_CONFIG_PATH, or set MIVOLANEC_LIB_DIR to the directory of libMivolaneC.so"
        ));
    };
    println!("cargo:rustc-link-search=native={}", dir.display());
    println!("cargo:rustc-link-lib=dylib=MivolaneC");
    println!("cargo:lib_dir={}", dir.display());
    println!("cargo:warning=MivolaneC {how}");
}
