// The binding's version, kept here alone.
using System.Reflection;

[assembly: AssemblyTitle("Mivolane.Net")]
[assembly: AssemblyDescription("Bit-exact 3 x 3 homogeneous transforms of the plane, over MivolaneC")]
[assembly: AssemblyCopyright("Copyright the Mivolane authors, MIT licence")]
[assembly: AssemblyVersion("0.1.0.0")]
[assembly: AssemblyInformationalVersion("0.1.0")]
