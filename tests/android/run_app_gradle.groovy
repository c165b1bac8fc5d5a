// Runs an app/build.gradle against a stand-in of the Gradle DSL, to test the script's own logic
// (the version read from CMakeLists.txt, the package id, the release signing) without Gradle.
// Every call of the DSL is recorded by its path ("android.defaultConfig.applicationId") and
// printed as JSON; a GradleException the script throws is printed as {"error": message}.
//
//   groovy run_app_gradle.groovy APP_DIR [NAME=VALUE ...]   (NAME=VALUE: Gradle properties)
import groovy.json.JsonOutput
import org.codehaus.groovy.control.CompilerConfiguration
import org.codehaus.groovy.control.customizers.ImportCustomizer

class GradleStandInException extends RuntimeException {
    GradleStandInException(String message) { super(message) }
}

class Recorder {
    String path
    Map calls
    Closure file

    private String at(String name) { path ? "${path}.${name}" : name }

    def methodMissing(String name, args) {
        if (name == 'file') {
            return file(args[0])
        }
        if (args.length == 1 && args[0] instanceof Closure) {
            Closure body = (Closure) args[0].clone()
            body.delegate = new Recorder(path: at(name), calls: calls, file: file)
            body.resolveStrategy = Closure.DELEGATE_FIRST
            body()
            return null
        }
        calls[at(name)] = args.collect { it instanceof Recorder ? it.path : it.toString() }
        return null
    }

    def propertyMissing(String name) { new Recorder(path: at(name), calls: calls, file: file) }

    def propertyMissing(String name, value) { calls[at(name)] = [value.toString()] }
}

if (args.length < 1) {
    System.err.println 'usage: run_app_gradle.groovy APP_DIR [NAME=VALUE ...]'
    System.exit(2)
}
def appDir = new File(args[0]).canonicalFile
def properties = args.drop(1).collectEntries { it.split('=', 2) as List }
def calls = [:]
def resolve = { Object path ->
    def f = new File(path.toString())
    (f.absolute ? f : new File(appDir, path.toString())).canonicalFile
}
def root = new Recorder(calls: calls, file: resolve)

def binding = new Binding()
binding.project = [findProperty: { String name -> properties[name] }]
binding.file = resolve
binding.JavaVersion = [VERSION_17: 'VERSION_17']
binding.plugins = { Closure body -> root.methodMissing('plugins', [body] as Object[]) }
binding.android = { Closure body -> root.methodMissing('android', [body] as Object[]) }

def imports = new ImportCustomizer()
imports.addImport('GradleException', 'GradleStandInException')
def config = new CompilerConfiguration().addCompilationCustomizers(imports)
def shell = new GroovyShell(this.class.classLoader, binding, config)
try {
    shell.evaluate(new File(appDir, 'build.gradle'))
    println JsonOutput.toJson(calls)
} catch (GradleStandInException e) {
    println JsonOutput.toJson([error: e.message])
}
