//! The tests, examples and doctests of this crate find libMivolaneC where
//! mivolane-sys found it (DEP_MIVOLANEC_LIB_DIR): a run path, so that a
//! library outside the linker's default path loads without LD_LIBRARY_PATH.
fn main() {
    if let Some(dir) = std::env::var_os("DEP_MIVOLANEC_LIB_DIR") {
        println!("cargo:rustc-link-arg=-Wl,-rpath,{}", std::path::Path::new(&dir).display());
    }
}
