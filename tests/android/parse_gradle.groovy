// Parses the Android project's Gradle scripts as Groovy, so that a syntax error shows here and
// not first on a machine with the Android tools. Gradle's own classes are not on this class
// path: the ones the scripts name stand in as plain ones.
import org.codehaus.groovy.control.CompilerConfiguration
import org.codehaus.groovy.control.customizers.ImportCustomizer

def imports = new ImportCustomizer().addImport('GradleException', 'java.lang.RuntimeException')
def config = new CompilerConfiguration().addCompilationCustomizers(imports)
def failed = 0
args.each { path ->
    try {
        new GroovyShell(config).parse(new File(path))
        println "${path}: parses"
    } catch (Exception e) {
        System.err.println "${path}: ${e.message}"
        failed++
    }
}
if (args.length == 0 || failed > 0) {
    System.exit(1)
}
